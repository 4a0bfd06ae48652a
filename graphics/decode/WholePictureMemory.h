// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <thread>

// Memory a decoder holds while it reads a picture whole before any row comes
// out: a progressive or multi-scan JPEG's coefficients, an interlaced PNG or
// GIF, a border or watermark kept at its own size. Pictures are read on every
// core at once, so these holds share one budget across the threads: a read
// waits until its bytes fit beside the others', and one bigger than the whole
// budget waits to run alone. A thread that holds part of the budget takes more
// without waiting (a border's decoder holding its coefficients inside the
// border's own hold): were it to wait, it could wait for a thread waiting for
// it. Reads that stream their rows take nothing from it.
class WholePictureMemory
{
public:
    static constexpr qint64 Budget = qint64(512) << 20;

    // The budget for the reads that start from now on; Budget until set.
    static void SetBudget(qint64 bytes);

    // Waits until bytes may be held.
    explicit WholePictureMemory(qint64 bytes);
    ~WholePictureMemory();

    WholePictureMemory(const WholePictureMemory &) = delete;
    WholePictureMemory &operator=(const WholePictureMemory &) = delete;

private:
    qint64 bytes_;
    std::thread::id holder_;
};
