#pragma once
// Waiting on one socket with a bound, shared by the socket classes.
// Socket waits are real time (steady clock), not the dispatch clock.
#include "platform/dispatch/Duration.h"

namespace platform::socket_wait {

// Whether fd became readable (or writable) within `timeout`.
bool ready(int fd, bool forWriting, Duration timeout);

}  // namespace platform::socket_wait
