// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainform/FormRequest.h"

#include "engine/BorderList.h"
#include "engine/PositionList.h"
#include "engine/TextToNumber.h"
#include "mainform/JobEntry.h"
#include "mainform/JobSettings.h"
#include "mainform/PositionBoxes.h"
#include "mainform/WindowComposition.h"
#include "ui/ui_frmMain.h"

// Position indexes may be -1, which SelectedPositionIndex returns while a box holds the user's own
// text; the request takes them as they are.
CompositionRequest RequestFor(const JobSettings &settings, const QString &path, qint32 width, qint32 height,
                              int textPosition, int picturePosition)
{
    CompositionRequest request;
    request.sourcePath = path;
    request.width = width;
    request.height = height;
    request.textPosition = textPosition;
    request.picturePosition = picturePosition;
    // The no-border entry is left out; an empty name is copied as it stands, which the settings
    // record also counts as none.
    if (settings.BorderName != NoBorderEntry)
        request.borderPath = settings.BorderName;
    request.watermarkImagePath = settings.WatermarkImagePath;
    request.watermarkText = settings.WatermarkText;
    request.watermarkFontSize = settings.WatermarkFontSize;
    request.watermarkColor = settings.WatermarkColor;
    return request;
}

std::optional<CompositionRequest> ReadRequest(const Ui::frmMain &form, const JobSettings &settings, const QString &path)
{
    const auto height = TextToLong(form.txtH->text());
    const auto width = TextToLong(form.txtW->text());
    // Either box failing TextToLong gives no request, so callers can tell an unreadable size from
    // a real one.
    if (!height || !width)
        return std::nullopt;
    return RequestFor(settings, path, *width, *height, SelectedPositionIndex(*form.cmbPos),
                      SelectedPositionIndex(*form.cmbPosImg));
}

bool RenderItem(const Ui::frmMain &form, JobSettings &settings, ImageComposer &composer, StatusLine &status, int index)
{
    const QListWidgetItem *entry = form.lstFile->item(index);
    // An index with no entry, such as -1 when nothing is selected, gives no request, as does an
    // unreadable size box; in both cases nothing is composed and false returns.
    const auto request = entry ? ReadRequest(form, settings, JobEntryPath(*entry)) : std::nullopt;
    // ComposeForWindow runs only with a request, and its result is the return value.
    return request && ComposeForWindow(composer, settings, status, *request);
}
