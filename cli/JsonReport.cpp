// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/JsonReport.h"

#include <QJsonDocument>

#include <cerrno>
#include <unistd.h>

JsonReport::JsonReport(const QString &path) : path_(path)
{
    if (path_.isEmpty())
        return;
    if (path_ == QLatin1String("-")) {
        file_.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
        return;
    }
    file_.setFileName(path_);
    file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
}

bool JsonReport::Write(const QJsonObject &object)
{
    if (path_.isEmpty() || readerGone_)
        return true;
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    errno = 0;
    if (file_.write(line) == line.size())
        return true;
    if (path_ == QLatin1String("-") && errno == EPIPE) {
        readerGone_ = true;
        return true;
    }
    return false;
}
