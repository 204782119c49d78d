#pragma once
// The SIP and media stacks' process-wide set-up (the logging library's handlers and
// levels, the RTP library): once, before the first stack thread starts. Any thread.
namespace platform {
void initSipStackOnce();
}  // namespace platform
