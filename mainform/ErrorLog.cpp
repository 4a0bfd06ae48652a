// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainform/ErrorLog.h"

#include "mainform/JobSettings.h"
#include "mainform/ProgramTexts.h"

void AppendErrorLine(JobSettings &settings, const QString &line)
{
    // Each line gets the \r\n line end, matching the header's.
    settings.ErrorLog += line + QStringLiteral("\r\n");
    settings.ErrorFlag = true;
}

void AppendErrorLines(JobSettings &settings, const QStringList &lines)
{
    for (const QString &line : lines)
        AppendErrorLine(settings, line);
}

QString TakeErrorLog(JobSettings &settings)
{
    // The flag decides, not the text: after a take the log still holds its header, so it is never
    // empty.
    const QString log = settings.ErrorFlag ? settings.ErrorLog : QString();
    settings.ErrorLog = ErrorLogHeader;
    settings.ErrorFlag = false;
    return log;
}
