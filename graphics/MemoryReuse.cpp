// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/MemoryReuse.h"

#include <cstdlib> // defines __GLIBC__ on glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
// Above a photo's coefficients and below what a batch holds at its peak.
constexpr int KeptBytes = 128 * 1024 * 1024;
}

void KeepLargeBlocksForReuse()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, KeptBytes);
    mallopt(M_TRIM_THRESHOLD, KeptBytes);
    // One pool of freed blocks for every thread: a picture is decoded on one thread and
    // written and freed on another, and with a pool per thread the blocks one thread
    // freed sat unused beside those the next allocated (the corpus's JPEGs at 4000 wide:
    // a peak of 270 MB against 202 to 218, in the same time).
    mallopt(M_ARENA_MAX, 1);
#endif
}
