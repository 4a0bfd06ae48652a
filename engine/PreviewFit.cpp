// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PreviewFit.h"

#include <QtGlobal>

QRect FitIntoPreviewBox(const QSize &picture, const QSize &box)
{
    const qint64 w = picture.width(), h = picture.height(), pw = box.width(), ph = box.height();
    // w / h >= pw / ph, compared without rounding.
    if (w * ph >= pw * h) {
        if (w > pw) {
            // For 800 x 600 in a 400 x 400 box, the height is round(400 * 600 / 800) = 300 and the
            // top is round(50) = 50, which gives QRect(0, 50, 400, 300).
            const int height = qMax(1, qRound(double(pw) * h / w));
            return QRect(0, qRound((ph - height) / 2.0), int(pw), height);
        }
    } else if (h > ph) {
        const int width = qMax(1, qRound(double(ph) * w / h));
        return QRect(qRound((pw - width) / 2.0), 0, width, int(ph));
    }
    // A picture that fits on both sides keeps its natural size and is centred in the box.
    return QRect(qRound((pw - w) / 2.0), qRound((ph - h) / 2.0), int(w), int(h));
}
