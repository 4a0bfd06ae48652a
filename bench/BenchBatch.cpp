// Runs the program's own batch (the start button's code) over a list of
// pictures and prints the wall time and the peak memory. With --render-only
// it composes the first picture again and again, as the live preview does,
// and prints the median time of one composition. A developer tool.
#include "core/BatchRun.h"
#include "settings/BorderChoice.h"
#include "platform/Canvas.h"
#include "core/ImageComposer.h"
#include "platform/InterfaceFont.h"
#include "core/JobSettings.h"
#include "platform/MessageBoxes.h"
#include "core/PositionList.h"
#include "core/ProgramTexts.h"
#include "platform/StatusLine.h"
#include "ui/ui_frmMain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
class ReportToStderr : public MessageBoxes
{
public:
    void Show(const QString &text, MessageIcon, const QString &) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
};

class NoStatusLine : public StatusLine
{
public:
    void ShowStatus(const QString &) override {}
};

long PeakMemoryKB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(InterfaceFont());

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
    parser.addOptions({out, width, height, border, text, picture, renderOnly});
    parser.addPositionalArgument("pictures", "The pictures to process.", "PICTURES...");
    parser.process(app);
    if (parser.positionalArguments().isEmpty() || (!parser.isSet(out) && !parser.isSet(renderOnly)))
        parser.showHelp(2);

    QWidget window;
    Ui::frmMain form;
    form.setupUi(&window);
    FillPositionList(*form.cmbPos, 0);
    FillPositionList(*form.cmbPosImg, 4);
    form.txtW->setText(parser.value(width));
    form.txtH->setText(parser.value(height));

    JobSettings settings;
    settings.ErrorLog = ErrorLogHeader;
    settings.FileNamePrefix = "QZPic";
    settings.OutputFolder = parser.value(out);
    settings.BorderName = parser.value(border);
    settings.WatermarkText = parser.value(text);
    settings.WatermarkFontSize = 9;
    settings.WatermarkImagePath = parser.value(picture);
    for (const QString &path : parser.positionalArguments())
        form.lstFile->addItem(path);

    Canvas picM(34, 29);
    NoStatusLine status;
    ReportToStderr messages;
    ImageComposer composer(settings, status);
    BatchRun run(form, window, settings, picM, composer, messages, status);

    QElapsedTimer timer;
    if (parser.isSet(renderOnly)) {
        std::vector<qint64> times;
        for (int i = parser.value(renderOnly).toInt(); i > 0; --i) {
            timer.start();
            if (!run.RenderItem(0))
                return 1;
            times.push_back(timer.nsecsElapsed());
        }
        if (times.empty())
            return 2;
        std::sort(times.begin(), times.end());
        std::printf("render_ms %.2f size %dx%d\n", times[times.size() / 2] / 1e6, picM.Width(), picM.Height());
        return 0;
    }
    timer.start();
    run.cmdDone_Click();
    std::printf("pictures %d wall_ms %lld peak_kb %ld\n", form.lstFile->count(), timer.elapsed(), PeakMemoryKB());
    return 0;
}
