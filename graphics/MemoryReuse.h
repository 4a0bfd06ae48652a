// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keeps freed large blocks with the process, so that the next picture of about
// the same size reuses pages already mapped: a batch at large sizes maps, zeroes
// and unmaps tens of megabytes a picture otherwise (the corpus's JPEGs at 4000
// wide: 12 % slower with blocks of 4 MB and more given back). Call once, at
// start, before any thread is started.
void KeepLargeBlocksForReuse();
