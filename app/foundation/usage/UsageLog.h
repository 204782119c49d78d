#pragma once
// The usage library's log lines (never a token, a cookie or a body).
#include <cstdio>
#include <string>

inline void usageLog(const std::string& line) { std::fprintf(stderr, "[usage] %s\n", line.c_str()); }
