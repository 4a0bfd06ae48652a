// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Result of an operation of the graphics layer. 0 is success; the others are
// the numbers the error log shows after "错误代码:".
enum class GraphicsStatus : int {
    Ok = 0,
    FileNotFound = 1,    // no file at that path
    CannotOpen = 2,      // the file exists but cannot be read (permissions, a folder, an I/O error)
    UnknownFormat = 3,   // not a JPG, GIF, PNG or BMP picture, or an empty file
    CorruptPicture = 4,  // the picture's data cannot be decoded
    PictureTooLarge = 5, // the picture would decode to more pixels than the layer allows
    InvalidSize = 6,     // a canvas or drawing size of 0, below 0 or over the layer's limit
    OutOfMemory = 7,     // a bitmap of an allowed size could not be allocated
    WriteFailed = 8,     // a file could not be written
    Cancelled = 9,       // the read was stopped before its end: the batch it was for has stopped
};

inline int StatusCode(GraphicsStatus status)
{
    return static_cast<int>(status);
}
