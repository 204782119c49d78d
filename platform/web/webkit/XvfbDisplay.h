#pragma once
// A display server of the program's own for the web engine where no display is set: Xvfb
// on a free display number, started bounded, ended with its owner (or with the program,
// should the program die first).
#include <sys/types.h>

#include <string>

#include "platform/dispatch/Duration.h"

namespace platform {

class XvfbDisplay {
public:
    XvfbDisplay() = default;
    ~XvfbDisplay() { stop(); }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // Starts the server and waits at most `timeout` for its display number; false, with
    // the reason, when it cannot run here.
    [[nodiscard]] bool start(Duration timeout, std::string* error);
    // ":<number>" once started.
    const std::string& name() const { return name_; }
    pid_t pid() const { return pid_; }
    // Ends the server (bounded; killed when it does not end).
    void stop();

private:
    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace platform
