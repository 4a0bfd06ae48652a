/*
 * Runs the batch loop without a window: Run puts each path on a copy of the request, composes it
 * through the shared composer with pictures read ahead by a SourcePrefetcher, saves each success
 * through SaveItem and reports progress after every entry. SaveItem writes the composer's current
 * result as JPEG under a name built from the settings' folder, prefix and index, and logs a line
 * when that fails.
 */
#include "core/BatchJob.h"

#include "core/CompositionRequest.h"
#include "core/ErrorLog.h"
#include "core/ImageComposer.h"
#include "core/JobSettings.h"
#include "core/JpegOutput.h"
#include "core/SourcePrefetcher.h"

BatchJob::BatchJob(ImageComposer &composer, JobSettings &settings) : composer_(composer), settings_(settings) {}

bool BatchJob::SaveItem(int index, const QString &path)
{
    const QString name = OutputFileName(settings_.OutputFolder, settings_.FileNamePrefix, index);
    if (!composer_.Result().isNull() && SavePictureAsJpeg(composer_.Result(), name, OutputJpegQuality))
        return true;
    AppendErrorLine(settings_, path + QStringLiteral("在保存时发生错误:."));
    return false;
}

int BatchJob::Run(const QStringList &paths, const CompositionRequest &request,
                  const std::function<bool(int done)> &progress)
{
    SourcePrefetcher prefetcher(paths, request.width, request.height, settings_.OutputFolder);
    CompositionRequest entry = request;
    for (int index = 0; index < paths.size(); ++index) {
        entry.sourcePath = paths[index];
        // An entry that cannot be composed has its line in the log already; it is not saved.
        if (composer_.ComposeImage(entry, [&prefetcher, index] { return prefetcher.Take(index); }))
            SaveItem(index, paths[index]);
        // A callback that returns false after the third entry ends the run with 3 done.
        if (!progress(index + 1))
            return index + 1;
    }
    return int(paths.size());
}
