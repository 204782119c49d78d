#pragma once
// The presentation library's log: every line goes to the system log (standard error
// here) with the prefix "pelham : ". Tests may take the lines instead
// (testing/ScopedPelhamLogSink.h).
#include <string>

namespace pelham_log {

void write(const std::string& message);

}  // namespace pelham_log
