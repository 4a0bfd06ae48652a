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
#endif
}
