// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/JsonReport.h"

#include "graphics/FileNames.h"

#include <QJsonDocument>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// An empty path opens nothing, and Write then does nothing. "-" wraps standard output unbuffered,
// so each line reaches the reader as soon as it is written.
JsonReport::JsonReport(const QString &path) : path_(path)
{
    if (path_.isEmpty())
        return;
    if (path_ == QLatin1String("-")) {
        file_.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
        return;
    }
    // Opened with open(2) directly, which truncates an old report. O_CLOEXEC keeps the descriptor
    // out of child processes.
    const int descriptor = ::open(PathBytes(path_).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0)
        openError_ = QString::fromLocal8Bit(std::strerror(errno));
    else if (!file_.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        ::close(descriptor);
}

bool JsonReport::Write(const QJsonObject &object)
{
    if (path_.isEmpty() || readerGone_)
        return true;
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    // Cleared first so that only this write's EPIPE can mark the reader as gone.
    errno = 0;
    if (file_.write(line) == line.size())
        return true;
    if (path_ == QLatin1String("-") && errno == EPIPE) {
        readerGone_ = true;
        return true;
    }
    return false;
}
