#pragma once
// Tests only: a STUN server on a loopback address that answers Binding Requests as a
// plan says: after a delay on the platform clock, not at all, twice, from another
// port, or with a transaction id nobody asked for. Events run on the main queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class AsyncUdpSocket;
}

namespace platform::testing {

class StunResponder {
public:
    struct Answer {
        bool send = true;
        double delay = 0;            // seconds on the platform clock
        bool duplicate = false;      // the same answer twice
        bool fromOtherPort = false;  // sent from a second socket on the same address
        bool unknownId = false;      // a transaction id that was never asked
    };
    // Told the index of each request (0, 1, ...) in arrival order.
    using Plan = std::function<Answer(int index)>;

    StunResponder(std::string host, uint16_t port, Plan plan = nullptr);
    ~StunResponder();
    bool ok() const { return ok_; }
    int requests() const { return requests_; }
    // Monotonic arrival times of the requests.
    const std::vector<double>& arrivals() const { return arrivals_; }

    // A Binding Success Response to `request` (XOR-MAPPED-ADDRESS of `mapped`).
    static std::string successFor(const std::string& request, const std::string& mappedHost, uint16_t mappedPort);

private:
    std::string host_;
    uint16_t port_;
    Plan plan_;
    std::shared_ptr<AsyncUdpSocket> socket_;
    std::shared_ptr<AsyncUdpSocket> other_;
    std::shared_ptr<bool> alive_;
    bool ok_ = false;
    int requests_ = 0;
    std::vector<double> arrivals_;
};

}  // namespace platform::testing
