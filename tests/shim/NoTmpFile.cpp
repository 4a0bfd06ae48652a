// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into a child process by the tests: the file system has no nameless
// files (O_TMPFILE), as vfat and SMB have none.
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>

namespace {
using OpenFunction = int (*)(const char *, int, ...);

int OpenWithout(const char *symbol, const char *path, int flags, mode_t mode)
{
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static const auto open = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, symbol));
    return open(path, flags, mode);
}
}

extern "C" int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    return OpenWithout("open", path, flags, mode);
}

extern "C" int open64(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    return OpenWithout("open64", path, flags, mode);
}
