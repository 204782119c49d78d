#pragma once
// The presentation library's log: every line goes to the system log (standard error
// here) with the prefix "pelham : ". Tests may take the lines instead.
#include <functional>
#include <string>

namespace pelham_log {

void write(const std::string& message);
// Replaces the destination of the lines (prefix included); an empty function restores
// standard error.
void setSink(std::function<void(const std::string& line)> sink);

}  // namespace pelham_log
