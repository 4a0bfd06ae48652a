// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the program's own batch (the start button's work) over a list of
// pictures and prints the wall time and the peak memory. With --render-only
// it composes the first picture again and again and prints the median time
// of one composition; with --preview it does what a selection in the job
// list waits for (the header, the fit into the preview box, one decode at the
// displayed size and the composition) and prints its median; with --stages it
// times decoding, composing and encoding apart, on one thread. A developer tool.
#include "engine/BatchJob.h"
#include "engine/CompositionRequest.h"
#include "engine/ImageComposer.h"
#include "engine/JpegOutput.h"
#include "engine/PreviewFit.h"
#include "engine/SourcePicture.h"
#include "graphics/InterfaceFont.h"
#include "graphics/MemoryBudget.h"
#include "graphics/MemoryReuse.h"

#include <QGuiApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Reads the peak resident memory of this process from getrusage. On Linux ru_maxrss is in
// kilobytes, which is what the printed peak_kb assumes.
long PeakMemoryKB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
}

int main(int argc, char *argv[])
{
    // Without a display the tool falls back to the offscreen platform. A platform the caller has
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does, so that the figures are the program's.
    KeepLargeBlocksForReuse();
    MemoryBudget::Apply(MemoryBudget::BudgetFor(MemoryBudget::UsableMemory()));
    QGuiApplication app(argc, argv);
    // Text is drawn in the same interface font the program uses, so text watermarks cost the same
    // here as in the program.
    QGuiApplication::setFont(InterfaceFont());

    QCommandLineParser parser;
    parser.setApplicationDescription("Runs the batch over PICTURES into --out.");
    parser.addHelpOption();
    const QCommandLineOption out("out", "Output folder (must exist).", "folder");
    const QCommandLineOption width("width", "Target width.", "pixels", "600");
    const QCommandLineOption height("height", "Target height.", "pixels", "0");
    const QCommandLineOption border("border", "Border picture (a PNG path).", "path");
    const QCommandLineOption text("text", "Text watermark.", "text");
    const QCommandLineOption picture("picture", "Picture watermark (a PNG path).", "path");
    const QCommandLineOption renderOnly("render-only", "Compose the first picture this many times; save nothing.",
                                        "times");
    const QCommandLineOption preview(
        "preview", "Rebuild the preview of the first picture this many times; save nothing.", "times");
    const QCommandLineOption stages("stages", "Run the batch on one thread and print the time of each stage "
                                              "(decode, compose, encode) and the bytes read and written.");
    parser.addOptions({out, width, height, border, text, picture, renderOnly, preview, stages});
    parser.addPositionalArgument("pictures", "The pictures to process.", "PICTURES...");
    parser.process(app);
    // Help is shown with exit status 2 when no picture is given, or when none of --out,
    // --render-only and --preview is given. --stages alone is checked further on, because it also
    // needs --out.
    if (parser.positionalArguments().isEmpty() ||
        (!parser.isSet(out) && !parser.isSet(renderOnly) && !parser.isSet(preview)))
        parser.showHelp(2);

    const QStringList paths = parser.positionalArguments();
    // One request serves every mode. Its source is the first picture, and the stages and batch
    // modes set each entry's source in turn.
    CompositionRequest request;
    request.sourcePath = paths.first();
    request.width = parser.value(width).toInt();
    request.height = parser.value(height).toInt();
    request.borderPath = parser.value(border);
    request.watermarkText = parser.value(text);
    request.watermarkImagePath = parser.value(picture);

    ImageComposer composer;

    QElapsedTimer timer;
    if (parser.isSet(stages)) {
        if (!parser.isSet(out))
            parser.showHelp(2);
        qint64 decode = 0, compose = 0, encode = 0, read = 0, written = 0;
        for (int index = 0; index < paths.size(); ++index) {
            timer.start();
            // Decoding is timed on its own. The decoded picture is then handed to ComposeImage
            // through the lambda, so compose_ms does not include reading the file a second time.
            SourcePicture source = ReadSourcePicture(paths[index], request.Target());
            decode += timer.nsecsElapsed();
            timer.start();
            CompositionRequest entry = request;
            entry.sourcePath = paths[index];
            const bool composed = composer.ComposeImage(entry, [&source] { return std::move(source); }).composed;
            compose += timer.nsecsElapsed();
            // A picture that fails to compose is neither saved nor counted in the byte totals,
            // though its decode and compose times stay in the sums.
            if (!composed)
                continue;
            // The file is named after its position in the list, with the program's default prefix.
            const QString output = OutputFileName(parser.value(out), DefaultFileNamePrefix, index);
            timer.start();
            SavePictureAsJpeg(composer.Result(), output, OutputJpegQuality);
            encode += timer.nsecsElapsed();
            read += QFileInfo(paths[index]).size();
            written += QFileInfo(output).size();
        }
        // The timers count nanoseconds, so dividing by 1e6 prints milliseconds.
        std::printf("pictures %lld decode_ms %.1f compose_ms %.1f encode_ms %.1f read_bytes %lld written_bytes %lld\n",
                    qint64(paths.size()), decode / 1e6, compose / 1e6, encode / 1e6, read, written);
        return 0;
    }
    if (parser.isSet(renderOnly)) {
        std::vector<qint64> times;
        // The loop counts down from the given number. A count of zero, or text that is not a
        // number (toInt gives 0), runs nothing and ends with status 2 below.
        for (int i = parser.value(renderOnly).toInt(); i > 0; --i) {
            timer.start();
            // Any failed composition ends the run at once with status 1, and no time is printed.
            if (!composer.ComposeImage(request).composed)
                return 1;
            times.push_back(timer.nsecsElapsed());
        }
        if (times.empty())
            return 2;
        // The median is the middle of the sorted times. With 4 runs, index 4 / 2 = 2 is taken, the
        // upper of the two middle ones.
        std::sort(times.begin(), times.end());
        std::printf("render_ms %.2f size %dx%d\n", times[times.size() / 2] / 1e6, composer.Result().width(),
                    composer.Result().height());
        return 0;
    }
    if (parser.isSet(preview)) {
        // The main window's preview box.
        const QSize box(214, 277);
        std::vector<qint64> times;
        QSize natural;
        for (int i = parser.value(preview).toInt(); i > 0; --i) {
            timer.start();
            // Each round starts again from the file's header, as a fresh selection does, so
            // loading the header is part of the measured time.
            Picture header = Picture::Load(paths.first());
            if (header.Status() != GraphicsStatus::Ok)
                return 1;
            natural = QSize(header.Width(), header.Height());
            // The natural size is fitted into the preview box, and the picture is then decoded at
            // the fitted width only, the height given as 0.
            const QRect fitted = FitIntoPreviewBox(natural, box);
            SourcePicture source = DecodeSourcePicture(std::move(header), {fitted.width(), 0});
            CompositionRequest shown = request;
            // Only the width is replaced, so the composition is made at the size shown in the box
            // with the other settings of the request.
            shown.width = fitted.width();
            if (!composer.ComposeImage(shown, [&source] { return std::move(source); }).composed)
                return 1;
            times.push_back(timer.nsecsElapsed());
        }
        if (times.empty())
            return 2;
        std::sort(times.begin(), times.end());
        std::printf("preview_ms %.2f natural %dx%d\n", times[times.size() / 2] / 1e6, natural.width(),
                    natural.height());
        return 0;
    }
    // The wall time covers naming the outputs as well as the whole batch.
    timer.start();
    QList<BatchEntry> entries;
    for (int index = 0; index < paths.size(); ++index)
        entries.append({paths[index], OutputFileName(parser.value(out), DefaultFileNamePrefix, index), QString()});
    BatchOptions options;
    options.outputFolder = parser.value(out);
    // No progress callback is given. The outcome callback prints each error line and always
    // returns true, so the batch never stops early.
    BatchJob(composer).Run(entries, request, options, {}, [](const BatchEntryOutcome &outcome) {
        for (const QString &line : outcome.errorLines)
            std::fprintf(stderr, "%s\n", qPrintable(line));
        return true;
    });
    // The peak covers the whole process up to this point, start-up included.
    std::printf("pictures %lld wall_ms %lld peak_kb %ld\n", qint64(paths.size()), timer.elapsed(), PeakMemoryKB());
    return 0;
}
