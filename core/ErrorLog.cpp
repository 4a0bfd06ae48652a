/*
 * Keeps the settings' error log: each failure adds a CRLF-ended line and raises the flag, and
 * taking the log resets both.
 */
#include "core/ErrorLog.h"

#include "core/JobSettings.h"
#include "core/ProgramTexts.h"

void AppendErrorLine(JobSettings &settings, const QString &line)
{
    settings.ErrorLog += line + QStringLiteral("\r\n");
    settings.ErrorFlag = true;
}

QString TakeErrorLog(JobSettings &settings)
{
    // An unflagged log gives an empty text, even though the header is always present.
    const QString log = settings.ErrorFlag ? settings.ErrorLog : QString();
    settings.ErrorLog = ErrorLogHeader;
    settings.ErrorFlag = false;
    return log;
}
