// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainform/WindowComposition.h"

#include "desktop/StatusLine.h"
#include "engine/CompositionRequest.h"
#include "graphics/FileNames.h"
#include "mainform/ErrorLog.h"

bool ComposeForWindow(ImageComposer &composer, JobSettings &settings, StatusLine &status,
                      const CompositionRequest &request, const ImageComposer::SourceReader &readSource)
{
    // Shown before composing, so the status line names the picture for as long as the composer
    // works on it.
    status.ShowStatus(QStringLiteral("正在处理") + ShownPath(request.sourcePath));
    const CompositionOutcome outcome = composer.ComposeImage(request, readSource);
    // Appended whatever the outcome, so lines from a composition that still succeeded reach the
    // log too.
    AppendErrorLines(settings, outcome.errorLines);
    return outcome.composed;
}
