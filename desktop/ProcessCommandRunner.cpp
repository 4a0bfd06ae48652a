// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/ProcessCommandRunner.h"

#include <QProcess>

namespace {
// A desktop's settings tool answers at once; one that hangs must not hold the viewer.
constexpr int CommandTimeoutMs = 10000;
}

CommandResult ProcessCommandRunner::Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(CommandTimeoutMs))
        return {};
    CommandResult result;
    result.started = true;
    if (!process.waitForFinished(CommandTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return result;
}
