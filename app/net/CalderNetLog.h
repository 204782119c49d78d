#pragma once
// Log lines of the service glue. Lines carry method, path and status only: never a URL
// query, cookie, token, secret or body. Tests may catch the lines too
// (testing/ScopedCalderNetLogSink.h).
#include <string>

class CalderNetLog {
public:
    static void write(const std::string& line);
};
