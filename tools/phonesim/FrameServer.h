#pragma once
// The live screen for a browser: an HTTP server on 127.0.0.1 only, serving a page that
// shows the screen as PNG frames and forwards clicks as taps, a mouse held 0.5 s or more
// as a long press, drags as swipes, typed keys as key presses and the page's command box
// as simulator commands.
// Every request must carry the server's random token (?token=...), name the server by
// 127.0.0.1 or localhost at its port in Host, and come from that origin when it names
// one (Origin); otherwise it is refused with 403. A connection takes a serving thread only
// once its whole request head, with the token, is in: silent and half-sent connections wait
// at a gate, a bounded number at once, and are dropped after a second, so that no number
// of them holds up a page that has the token. Requests are served on the server's threads; what they do to the
// phone runs on the main thread, which must keep running its loop while the server runs.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace phonesim {

class GatedHttpServer;
struct RunnerSlot;

class FrameServer {
public:
    FrameServer();
    ~FrameServer();
    FrameServer(const FrameServer&) = delete;
    FrameServer& operator=(const FrameServer&) = delete;

    // Runs one command line of the simulator on the main thread: whether it succeeded and
    // what it printed (or why it failed). Without one the command box answers 404.
    using CommandRunner = std::function<bool(const std::string& line, std::string* text)>;
    void setCommandRunner(CommandRunner runner);

    // Listens on 127.0.0.1 at the port (0: any free one). False, with the reason. The token
    // is a new random one unless one is given (a relaunched simulator keeps its page's).
    bool start(int port, std::string* error, const std::string& keptToken = "");
    // Stops listening and waits for the server's threads. Main thread.
    void stop();

    int port() const { return port_; }
    const std::string& token() const { return token_; }
    // "http://127.0.0.1:PORT/?token=TOKEN"
    std::string address() const;
    // Taps and swipes forwarded so far.
    int forwardedTouches() const { return touches_.load(); }

private:
    std::unique_ptr<GatedHttpServer> server_;
    std::thread thread_;
    std::string token_;
    int port_ = 0;
    std::atomic<int> touches_{0};
    std::shared_ptr<std::atomic<bool>> stopping_;
    std::shared_ptr<RunnerSlot> runner_;
};

}  // namespace phonesim
