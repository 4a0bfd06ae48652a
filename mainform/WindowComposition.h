// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ImageComposer.h"

class StatusLine;
struct CompositionRequest;
struct JobSettings;

// A composition for the main window: names the picture on the status line,
// composes it, and appends what failed to the settings' error log, which the
// next batch report shows. False when nothing was composed.
bool ComposeForWindow(ImageComposer &composer, JobSettings &settings, StatusLine &status,
                      const CompositionRequest &request, const ImageComposer::SourceReader &readSource = {});
