// SPDX-License-Identifier: GPL-3.0-or-later
// imbrivo-batch: the start button's work from the command line, without a display.
#include "cli/BatchCommand.h"
#include "cli/CommandLine.h"
#include "cli/JsonReport.h"
#include "cli/ReportMerge.h"
#include "cli/RunSetup.h"
#include "cli/SourceList.h"
#include "cli/StopSignals.h"
#include "cli/UsableCpus.h"
#include "engine/ProgramFolders.h"
#include "graphics/FileNames.h"
#include "graphics/InterfaceFont.h"
#include "graphics/MemoryReuse.h"

#include <QGuiApplication>
#include <QThreadPool>

#include <csignal>
#include <cstdio>

namespace {
const char *const Version = IMBRIVO_VERSION;

QtMessageHandler qtHandler = nullptr;

// A server's cron job has no runtime folder; the display-less platform asks for one
// all the same and warns. That warning says nothing about the pictures.
void QuietAboutRuntimeFolder(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    qtHandler(type, context, message);
}

int UsageError(const QString &line)
{
    std::fprintf(stderr, "imbrivo-batch: %s\n", qUtf8Printable(line));
    return 2;
}

}

int main(int argc, char *argv[])
{
    // Parsed before anything starts, so that --version and usage errors answer at once.
    // Paths keep their bytes, whether UTF-8 or not.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << PathFromBytes(QByteArray(argv[i]));
    ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (!parsed.error.isEmpty())
        return UsageError(parsed.error);
    CommandLine &command = parsed.command;
    if (command.help) {
        std::printf("%s", qUtf8Printable(CommandLineHelp()));
        return 0;
    }
    if (command.version) {
        std::printf("imbrivo-batch (Imbrivo) %s\n", Version);
        return 0;
    }
    if (command.mergeReports) {
        const MergedReports merged = MergeReports(command.reports);
        std::fputs(qUtf8Printable(merged.text), merged.exitCode == 2 ? stderr : stdout);
        return merged.exitCode;
    }

    // No display is needed: the pictures are drawn off screen, and fonts come through fontconfig.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepLargeBlocksForReuse();
    qtHandler = qInstallMessageHandler(QuietAboutRuntimeFolder);
    QGuiApplication app(argc, argv);
    // The same name as the window, so that both find the same folders.
    QGuiApplication::setApplicationName(QStringLiteral("Imbrivo"));
    QGuiApplication::setApplicationVersion(QString::fromLatin1(Version));
    QGuiApplication::setFont(InterfaceFont());

    const ProgramFolders folders = LocateProgramFolders(QCoreApplication::applicationDirPath(), StandardUserFolders());
    const QString problem = PrepareRun(command, folders);
    if (!problem.isEmpty())
        return UsageError(problem);

    const SourceList sources = CollectSources(command, command.outputDir);
    if (!sources.error.isEmpty())
        return UsageError(sources.error);
    if (command.list) {
        ListEntries(command, sources.entries);
        return 0;
    }

    QThreadPool::globalInstance()->setMaxThreadCount(command.threads > 0 ? command.threads : UsableCpus());
    JsonReport report(command.report);
    if (!report.IsOpen())
        return UsageError(QStringLiteral("--report: cannot write '%1': %2").arg(command.report, report.ErrorText()));
    // A reader of the report that goes away must not end the run: the write fails instead.
    std::signal(SIGPIPE, SIG_IGN);
    CatchStopSignals();
    return RunBatchCommand(command, sources, report);
}
