#pragma once
// Log lines of the service glue. Lines carry method, path and status only: never a URL
// query, cookie, token, secret or body. Tests may route the lines to a sink of their own.
#include <functional>
#include <string>

class CalderNetLog {
public:
    using Sink = std::function<void(const std::string&)>;
    static void write(const std::string& line);
    // Every line also goes to the sink; an empty sink writes to standard error only.
    static void setSink(Sink sink);
};
