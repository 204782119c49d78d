#pragma once
// A display server of the test's own: Xvfb on a free display number, started bounded
// and ended with the test program.
#include <sys/types.h>

#include <string>

namespace webkittest {

class XvfbDisplay {
public:
    XvfbDisplay() = default;
    ~XvfbDisplay() { stop(); }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // Starts the server and waits (at most `seconds`) for its display number; false, with
    // the reason, when it cannot run here.
    bool start(double seconds, std::string* error);
    // ":<number>" once started.
    const std::string& name() const { return name_; }
    pid_t pid() const { return pid_; }
    // Ends the server (bounded; killed when it does not end).
    void stop();

private:
    pid_t pid_ = -1;
    std::string name_;
};

// Whether the engine runs in this test program, and why not.
bool engineReady();
const std::string& skipReason();

}  // namespace webkittest
