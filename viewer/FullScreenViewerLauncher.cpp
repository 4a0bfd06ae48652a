// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/FullScreenViewerLauncher.h"

#include "viewer/ViewerDialog.h"

FullScreenViewerLauncher::FullScreenViewerLauncher(const Platform &platform, QListWidget &lstFile,
                                                   CurrentEntry &current, QWidget &window)
    : platform_(platform),
      lstFile_(lstFile),
      current_(current),
      window_(window)
{}

void FullScreenViewerLauncher::Open(ViewerSource source, const QString &path)
{
    // The dialog lives on the stack for this one call and is parented to the main window, so it
    // covers that window's screen and is destroyed when exec returns.
    ViewerDialog viewer(platform_, lstFile_, current_, &window_);
    if (viewer.Form_Load(source, path))
        viewer.exec();
}
