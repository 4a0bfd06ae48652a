#pragma once

#include <QtGlobal>

// Memory a decoder holds while it reads a picture whole before any row comes
// out: a progressive JPEG's coefficients, an interlaced PNG or GIF. Pictures
// are read on every core at once, so these holds share one budget across the
// threads: a read waits until its bytes fit beside the others', and one bigger
// than the whole budget waits to run alone. Reads that stream their rows take
// nothing from it.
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
};
