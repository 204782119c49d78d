#pragma once
// The live screen for a browser: an HTTP server on 127.0.0.1 only, serving a page that
// shows the screen as PNG frames and forwards clicks as taps and drags as swipes.
// Every request must carry the server's random token (?token=...), or it is refused
// with 403. Requests are served on the server's threads; what they do to the phone runs
// on the main thread, which must keep running its loop while the server runs.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace phonesim {

class FrameServer {
public:
    FrameServer();
    ~FrameServer();
    FrameServer(const FrameServer&) = delete;
    FrameServer& operator=(const FrameServer&) = delete;

    // Listens on 127.0.0.1 at the port (0: any free one). False, with the reason.
    bool start(int port, std::string* error);
    // Stops listening and waits for the server's threads. Main thread.
    void stop();

    int port() const { return port_; }
    const std::string& token() const { return token_; }
    // "http://127.0.0.1:PORT/?token=TOKEN"
    std::string address() const;
    // Taps and swipes forwarded so far.
    int forwardedTouches() const { return touches_.load(); }

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::string token_;
    int port_ = 0;
    std::atomic<int> touches_{0};
    std::shared_ptr<std::atomic<bool>> stopping_;
};

}  // namespace phonesim
