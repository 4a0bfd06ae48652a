// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into a child process by the tests: every sync of a file fails with an
// I/O error, as a network file system or a full disk reports a lost write.
#include <cerrno>

extern "C" int fsync(int)
{
    errno = EIO;
    return -1;
}

extern "C" int fdatasync(int)
{
    errno = EIO;
    return -1;
}
