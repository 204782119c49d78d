#pragma once
// A scripted HTTP proxy on 127.0.0.1 for tests. It either refuses every request with a
// scripted status, or tunnels: a CONNECT gets "200 Connection established" and its bytes
// are relayed to a loopback port whatever host the CONNECT names; a plain request is
// relayed as it came. It records the target of every request it receives.
#include <memory>
#include <string>
#include <vector>

namespace platform::testserver {

class TestProxy {
public:
    // refuseStatus 0: tunnel to 127.0.0.1:forwardPort; otherwise answer with that status.
    TestProxy(int forwardPort, int refuseStatus = 0);
    ~TestProxy();
    TestProxy(const TestProxy&) = delete;
    TestProxy& operator=(const TestProxy&) = delete;

    // Binds 127.0.0.1 on a free port and starts serving; false when that fails.
    [[nodiscard]] bool start();
    void stop();
    int port() const;
    // "127.0.0.1:<port>"
    std::string hostPort() const;
    // Request-line targets in arrival order ("localhost:443" for a CONNECT).
    std::vector<std::string> targets() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::testserver
