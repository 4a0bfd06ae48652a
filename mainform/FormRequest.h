// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/CompositionRequest.h"

#include <optional>

class ImageComposer;
class StatusLine;
struct JobSettings;
namespace Ui {
class frmMain;
}

// The request for path with the main window's settings as they stand: the
// size boxes, the two position lists, the border and the watermarks. None
// while a size box does not hold a number.
std::optional<CompositionRequest> ReadRequest(const Ui::frmMain &form, const JobSettings &settings,
                                              const QString &path);

// The request of a batch entry with the overlays of settings, for the given
// target size and position indexes; used where no form is read.
CompositionRequest RequestFor(const JobSettings &settings, const QString &path, qint32 width, qint32 height,
                              int textPosition, int picturePosition);

// Composes job-list entry index with the form as it stands, as every
// composition of the window is made. False when nothing was composed.
bool RenderItem(const Ui::frmMain &form, JobSettings &settings, ImageComposer &composer, StatusLine &status, int index);
