#pragma once
// Tests only: advertisement servers on several loopback addresses (127.0.0.x) sharing one
// port. Each datagram is recorded and answered as a plan says: with the bytes it gives
// (a good reply frame or a bad one), after a delay on the platform clock, not at all, or
// from an address the request did not go to. Events run on the main queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class AsyncUdpSocket;
}

namespace platform::testing {

class AdResponder {
public:
    struct Answer {
        std::optional<std::string> bytes;  // nothing: no answer
        double delay = 0;                  // seconds on the platform clock
        bool fromElsewhere = false;        // sent from another loopback address
    };
    struct Request {
        std::string host;  // the address it was sent to
        std::string data;
        double time = 0;  // Clock::monotonic()
    };
    // Told the address asked and the request.
    using Plan = std::function<Answer(const std::string& host, const std::string& request)>;

    // Binds every host on one free port.
    AdResponder(std::vector<std::string> hosts, Plan plan);
    ~AdResponder();
    bool ok() const { return ok_; }
    uint16_t port() const { return port_; }
    const std::vector<Request>& requests() const { return requests_; }
    // The address the replies "from elsewhere" come from.
    static constexpr const char* kElsewhere = "127.0.0.254";

private:
    Plan plan_;
    uint16_t port_ = 0;
    std::vector<std::shared_ptr<AsyncUdpSocket>> sockets_;
    std::shared_ptr<AsyncUdpSocket> elsewhere_;
    std::shared_ptr<bool> alive_;
    std::vector<Request> requests_;
    bool ok_ = false;
};

}  // namespace platform::testing
