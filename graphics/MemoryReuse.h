// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keeps freed large blocks with the process, so that the next picture of about
// the same size reuses pages already mapped. Without it a progressive JPEG's
// coefficients (tens of megabytes for a photo) are mapped, zeroed by the kernel
// and unmapped again for every preview, which is nearly half of the time the
// user waits between selecting a photo and seeing it. Call once, at start,
// before any thread is started.
void KeepLargeBlocksForReuse();
