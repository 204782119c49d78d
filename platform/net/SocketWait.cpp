/*
 * Polls one descriptor until it is ready, the deadline passes or poll fails.
 */
#include "platform/net/SocketWait.h"

#include <poll.h>

#include <algorithm>

#include <cerrno>
#include <chrono>

namespace platform::socket_wait {

bool ready(int fd, bool forWriting, Duration timeout) {
    using clock = std::chrono::steady_clock;
    auto deadline = clock::now() + std::max(timeout, Duration::zero());
    for (;;) {
        // Worked out anew each round, so that signals can't stretch the wait.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        pollfd p{fd, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
        int n = poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        // Errors and hang-ups count too: the next call won't block, but may fail.
        if (n > 0) return true;
        if (n == 0) return false;
        if (errno != EINTR) return false;
    }
}

}  // namespace platform::socket_wait
