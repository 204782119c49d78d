#pragma once
// Downloaders, wrappers and their registries live on the main thread; debug builds stop
// the program when one of them is called from another thread.
#include <cstdio>
#include <cstdlib>

#include "platform/dispatch/RunLoop.h"

inline void checkDownloadMainThread(const char* where) {
#ifndef NDEBUG
    if (!platform::isMainThread()) {
        std::fprintf(stderr, "downloads: %s called off the main thread\n", where);
        std::abort();
    }
#else
    (void)where;
#endif
}
