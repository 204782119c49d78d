#pragma once
// The usage library's log lines (never a token, a cookie or a body).
#include <string>

#include "platform/base/Log.h"

inline void usageLog(const std::string& line) { platform::logLine(platform::LogLevel::Info, "[usage] " + line); }
