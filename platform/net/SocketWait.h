#pragma once
// Waiting on one socket with a bound, shared by the socket classes.
namespace platform::socket_wait {

// Whether fd became readable (or writable) within timeoutSeconds.
bool ready(int fd, bool forWriting, double timeoutSeconds);

}  // namespace platform::socket_wait
