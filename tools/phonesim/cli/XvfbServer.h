#pragma once
// A display server of the simulator's own (Xvfb on a free display number) for the web
// engine when no display is set; started bounded, ended with the simulator.
#include <sys/types.h>

#include <string>

namespace phonesim {

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer() { stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts the server and waits at most `seconds` for its display number; false, with
    // the reason, when it cannot run here.
    bool start(double seconds, std::string* error);
    // ":<number>" once started.
    const std::string& name() const { return name_; }
    // Ends the server (bounded; killed when it does not end).
    void stop();

private:
    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace phonesim
