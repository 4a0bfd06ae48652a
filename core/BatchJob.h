#pragma once

#include <QStringList>

#include <functional>

class ImageComposer;
struct CompositionRequest;
struct JobSettings;

// The work of the start button without its window: composes and saves every
// picture in list order while the next ones are read ahead, and logs each
// failure. The benchmark runs it as it is.
class BatchJob
{
public:
    BatchJob(ImageComposer &composer, JobSettings &settings);

    // Runs the batch over paths with the target size, positions and overlays
    // of request (its source path is not used). progress is told the number
    // of entries done after each one, and stops the run by returning false.
    // Returns the number of entries done.
    int Run(const QStringList &paths, const CompositionRequest &request,
            const std::function<bool(int done)> &progress);

    // Saves the composer's result under the output name of entry index. False,
    // with an error line for path, when no file was written.
    bool SaveItem(int index, const QString &path);

private:
    ImageComposer &composer_;
    JobSettings &settings_;
};
