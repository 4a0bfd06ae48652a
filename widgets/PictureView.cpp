// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PictureView.h"

#include <QMouseEvent>
#include <QPainter>

void PictureView::SetPicture(const QImage &picture)
{
    picture_ = picture;
    // The cached scaled copy is dropped so a new picture of the same size is not drawn from the
    // old one.
    scaled_ = QImage();
    if (!stretch_)
        resize(picture_.size());
    update();
}

void PictureView::SetStretch(bool stretch)
{
    stretch_ = stretch;
    if (!stretch_)
        resize(picture_.size());
    update();
}

void PictureView::paintEvent(QPaintEvent *)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    // At natural size, or stretched to a rectangle that already equals the picture, it is drawn
    // directly with no scaled copy.
    if (!stretch_ || size() == picture_.size()) {
        painter.drawImage(0, 0, picture_);
        return;
    }
    // Smooth scaling runs only when the view's size differs from the cache, so repaints at a
    // steady size reuse it.
    if (scaled_.size() != size())
        scaled_ = picture_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(0, 0, scaled_);
}

void PictureView::mousePressEvent(QMouseEvent *event)
{
    emit mousePressed(event->button(), event->position().toPoint());
}

void PictureView::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved(event->buttons(), event->position().toPoint());
}

void PictureView::mouseReleaseEvent(QMouseEvent *event)
{
    emit mouseReleased(event->button(), event->position().toPoint());
}

void PictureView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
