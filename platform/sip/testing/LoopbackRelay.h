#pragma once
// Tests only: a media relay on a loopback address, in this process. It answers
// Binding requests (the edge probes), takes allocations with the long-term login (a 401 with realm
// and nonce first; only a login it knows, signed with its password), permissions and refreshes, and relays Send indications between the
// allocations as Data indications. Its work holds the test pump (Pump.h): simulated time
// moves on only once every datagram sent to it has been passed on, so a call through it
// runs on the fake clock with nothing lost to timing.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/net/SocketAddress.h"
#include "platform/net/UdpSocket.h"
#include "platform/sip/Stun.h"

namespace platform::testing {

class LoopbackRelay {
public:
    using Login = std::pair<std::string, std::string>;  // user, password
    // The logins it takes, in realm "example.test": by default the service's one.
    LoopbackRelay(std::string host, uint16_t port, std::vector<Login> logins = {{"test-ann", "idling"}});
    ~LoopbackRelay();
    LoopbackRelay(const LoopbackRelay&) = delete;
    LoopbackRelay& operator=(const LoopbackRelay&) = delete;

    bool ok() const { return ok_; }
    int allocations() const;
    // The user of each allocation taken, and of each refused, in order.
    std::vector<std::string> allocatedUsers() const;
    std::vector<std::string> refusedUsers() const;

private:
    struct Allocation {
        platform::SocketAddress client;
        platform::UdpSocket relayed;
        platform::SocketAddress relayedAddress;
    };
    void run();
    bool unread() const;
    void onClientDatagram(const platform::Datagram& d);
    void onPeerDatagram(Allocation& a, const platform::Datagram& d);

    std::string host_;
    std::vector<Login> logins_;
    platform::UdpSocket listen_;
    int wake_[2] = {-1, -1};
    bool ok_ = false;
    mutable platform::Mutex mutex_;
    std::map<std::string, std::unique_ptr<Allocation>> allocations_ GUARDED_BY(mutex_);  // by the client's address
    std::vector<std::string> allocatedUsers_ GUARDED_BY(mutex_);
    std::vector<std::string> refusedUsers_ GUARDED_BY(mutex_);
    std::atomic<bool> busy_{false};
    std::atomic<bool> stopping_{false};
    int hold_ = 0;
    std::thread thread_;
};

namespace relay_codes {
constexpr uint16_t kAllocate = 0x0003, kRefresh = 0x0004, kCreatePermission = 0x0008, kSendIndication = 0x0016,
                   kDataIndication = 0x0017;
constexpr uint16_t kSuccess = 0x0100, kError = 0x0110;
constexpr uint16_t kAttrLifetime = 0x000D, kAttrPeer = 0x0012, kAttrData = 0x0013, kAttrRealm = 0x0014,
                   kAttrNonce = 0x0015, kAttrRelayed = 0x0016;

inline std::string key(const platform::SocketAddress& a) { return a.host() + ":" + std::to_string(a.port()); }
}  // namespace relay_codes

inline LoopbackRelay::LoopbackRelay(std::string host, uint16_t port, std::vector<Login> logins)
    : host_(std::move(host)), logins_(std::move(logins)) {
    if (!listen_.open(host_, port) || pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    ok_ = true;
    hold_ = platform::addPumpHold([this] { return busy_.load() || unread(); });
    thread_ = std::thread([this] { run(); });
}

inline LoopbackRelay::~LoopbackRelay() {
    if (hold_) platform::removePumpHold(hold_);
    stopping_ = true;
    if (wake_[1] >= 0) {
        char c = 's';
        if (write(wake_[1], &c, 1) != 1) {}
    }
    if (thread_.joinable()) thread_.join();
    for (int fd : wake_)
        if (fd >= 0) close(fd);
}

inline int LoopbackRelay::allocations() const {
    platform::MutexLock lock(mutex_);
    return int(allocations_.size());
}

inline std::vector<std::string> LoopbackRelay::allocatedUsers() const {
    platform::MutexLock lock(mutex_);
    return allocatedUsers_;
}

inline std::vector<std::string> LoopbackRelay::refusedUsers() const {
    platform::MutexLock lock(mutex_);
    return refusedUsers_;
}

// Datagrams waiting in any of the relay's sockets.
inline bool LoopbackRelay::unread() const {
    auto waiting = [](int fd) {
        int n = 0;
        return ioctl(fd, FIONREAD, &n) == 0 && n > 0;
    };
    platform::MutexLock lock(mutex_);
    if (waiting(listen_.fd())) return true;
    for (const auto& [k, a] : allocations_)
        if (waiting(a->relayed.fd())) return true;
    return false;
}

inline void LoopbackRelay::run() {
    while (!stopping_) {
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listen_.fd(), POLLIN, 0}};
        {
            platform::MutexLock lock(mutex_);
            for (const auto& [k, a] : allocations_) fds.push_back({a->relayed.fd(), POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        // Busy before the first read, so that the pump never sees a datagram in neither place.
        busy_ = true;
        char drain[16];
        while (read(wake_[0], drain, sizeof drain) > 0) {}
        // Passed on until every socket is empty: relayed voice lands on another allocation.
        for (bool any = true; any && !stopping_;) {
            any = false;
            while (auto d = listen_.receive(platform::Duration::zero())) {
                any = true;
                onClientDatagram(*d);
            }
            platform::MutexLock lock(mutex_);
            for (auto& [k, a] : allocations_) {
                while (auto d = a->relayed.receive(platform::Duration::zero())) {
                    any = true;
                    onPeerDatagram(*a, *d);
                }
            }
        }
        busy_ = false;
        platform::RunLoop::main()->wakeUp();
    }
}

inline void LoopbackRelay::onClientDatagram(const platform::Datagram& d) {
    using namespace relay_codes;
    using namespace platform::stun;
    auto m = parse(d.data);
    if (!m) return;
    if (m->type == kBindingRequest) {
        std::string mapped;
        attr(mapped, kAttrMappedXor, xorAddress(d.from));
        (void)listen_.sendTo(
            d.from, header(kBindingSuccess, mapped.size(), m->txid) + mapped);  // the client retries a lost answer
        return;
    }
    auto answer = [&](uint16_t type, const std::string& body) {
        (void)listen_.sendTo(d.from, header(type, body.size(), m->txid) + body);  // the client retries a lost answer
    };
    platform::MutexLock lock(mutex_);
    auto found = allocations_.find(key(d.from));
    Allocation* own = found == allocations_.end() ? nullptr : found->second.get();
    switch (m->type) {
    case kAllocate: {
        auto unauthorized = [&] {  // the long-term login: realm and nonce first
            std::string body;
            attr(body, kAttrError, std::string("\0\0\x04\x01", 4) + "Unauthorized");
            attr(body, kAttrRealm, "example.test");
            attr(body, kAttrNonce, "0123456789abcdef");
            answer(kAllocate | kError, body);
        };
        auto user = m->find(kAttrUsername);
        if (!user) return unauthorized();
        bool known = false;
        for (const auto& [name, password] : logins_)
            known = known || (name == *user && verify(d.data, md5(name + ":example.test:" + password)));
        if (!known) {
            refusedUsers_.emplace_back(*user);
            return unauthorized();
        }
        if (!own) {
            allocatedUsers_.emplace_back(*user);
            auto a = std::make_unique<Allocation>();
            a->client = d.from;
            if (!a->relayed.open(host_, 0)) return;
            a->relayedAddress = *platform::SocketAddress::parse(host_, a->relayed.localPort());
            own = a.get();
            allocations_[key(d.from)] = std::move(a);
        }
        std::string body;
        attr(body, kAttrRelayed, xorAddress(own->relayedAddress));
        attr(body, kAttrMappedXor, xorAddress(d.from));
        std::string lifetime;
        put32(lifetime, 600);
        attr(body, kAttrLifetime, lifetime);
        answer(kAllocate | kSuccess, body);
        return;
    }
    case kCreatePermission:
        if (own) answer(kCreatePermission | kSuccess, "");
        return;
    case kRefresh: {
        auto lifetime = m->find(kAttrLifetime);
        answer(kRefresh | kSuccess, "");
        if (own && lifetime && lifetime->size() == 4 && get32(*lifetime, 0) == 0) allocations_.erase(found);
        return;
    }
    case kSendIndication: {
        auto peer = m->find(kAttrPeer);
        auto data = m->find(kAttrData);
        if (!own || !peer || !data) return;
        if (auto to = readXorAddress(*peer)) (void)own->relayed.sendTo(*to, *data);  // a relay is lossy
        return;
    }
    default: return;
    }
}

inline void LoopbackRelay::onPeerDatagram(Allocation& a, const platform::Datagram& d) {
    using namespace relay_codes;
    using namespace platform::stun;
    std::string body;
    attr(body, kAttrPeer, xorAddress(d.from));
    attr(body, kAttrData, d.data);
    (void)listen_.sendTo(a.client, header(kDataIndication, body.size(), newTxid()) + body);  // a relay is lossy
}

}  // namespace platform::testing
