#include "viewer/FullScreenViewerLauncher.h"

#include "viewer/ViewerDialog.h"

FullScreenViewerLauncher::FullScreenViewerLauncher(const JobSettings &settings, const Platform &platform,
                                                   QListWidget &lstFile, CurrentEntry &current, QWidget &window)
    : settings_(settings),
      platform_(platform),
      lstFile_(lstFile),
      current_(current),
      window_(window)
{}

void FullScreenViewerLauncher::Open()
{
    ViewerDialog viewer(settings_, platform_, lstFile_, current_, &window_);
    if (viewer.Form_Load())
        viewer.exec();
}
