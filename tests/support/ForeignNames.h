// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Files under names that are not UTF-8, made and removed by their bytes: Qt's own
// file classes cannot name them (graphics/FileNames.h).

#include "graphics/FileNames.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

// "测试" in GBK: not UTF-8 (many GBK names are, by chance).
inline const QByteArray GbkName("\xB2\xE2\xCA\xD4");

// path + "/" + the bytes of name, as a path that keeps them.
inline QString ForeignPath(const QString &folder, const QByteArray &name)
{
    return PathFromBytes(PathBytes(folder) + '/' + name);
}

// Writes content into a new file at path; true when it was written whole.
inline bool WriteFileAt(const QString &path, const QByteArray &content)
{
    const int descriptor = ::open(PathBytes(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written = descriptor >= 0 && ::write(descriptor, content.constData(), content.size()) == content.size();
    return descriptor >= 0 && ::close(descriptor) == 0 && written;
}

// The whole content of the file at path; empty when it cannot be read.
inline QByteArray ReadFileAt(const QString &path)
{
    QByteArray content;
    const int descriptor = ::open(PathBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    char buffer[65536];
    for (ssize_t got; descriptor >= 0 && (got = ::read(descriptor, buffer, sizeof buffer)) > 0;)
        content.append(buffer, got);
    if (descriptor >= 0)
        ::close(descriptor);
    return content;
}

inline QByteArray PngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Removes a whole tree; QTemporaryDir leaves behind what Qt cannot name.
inline void RemoveTree(const QString &path)
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(PathBytes(path).toStdString()), ignored);
}
