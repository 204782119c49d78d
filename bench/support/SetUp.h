#pragma once
// A step a benchmark cannot go on without (a set-up write, a server start, a packet sent):
// when it fails, the benchmark stops at once with a message naming the step, rather than
// measuring something else.
#include <cstdio>
#include <cstdlib>

inline void mustSucceed(bool ok, const char* step) {
    if (ok) return;
    std::fprintf(stderr, "benchmark stopped: %s failed\n", step);
    std::exit(1);
}
