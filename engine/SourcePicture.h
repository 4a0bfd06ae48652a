// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ComposeRules.h"
#include "graphics/GraphicsStatus.h"
#include "graphics/Picture.h"

#include <QString>

#include <atomic>

// A source picture read and scaled to the size the size rule gives it, or
// why that failed.
struct SourcePicture
{
    enum class Failure { None, Read, Size };

    Failure failure = Failure::None;
    GraphicsStatus status = GraphicsStatus::Ok;
    qint32 width = 0;
    qint32 height = 0;
    Picture picture;
};

// Reads path for target. Safe to run on a worker thread: it touches nothing but the
// file. A read whose cancelled flag turns true stops early with the status Cancelled.
SourcePicture ReadSourcePicture(const QString &path, const TargetSize &target,
                                const std::atomic<bool> *cancelled = nullptr);
// The window's rule: a width, or a height when the width is 0.
inline SourcePicture ReadSourcePicture(const QString &path, qint32 width, qint32 height)
{
    return ReadSourcePicture(path, TargetSize{width, height});
}

// The same for a picture whose header was loaded already, so that a caller
// that needed its natural size first does not read the file twice.
SourcePicture DecodeSourcePicture(Picture picture, const TargetSize &target,
                                  const std::atomic<bool> *cancelled = nullptr);
