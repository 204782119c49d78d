#pragma once
// A numeric IPv4 or IPv6 address with a port.
#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class SocketAddress {
public:
    SocketAddress() = default;
    // A numeric address ("127.0.0.1", "::1"); nullopt for anything else.
    [[nodiscard]] static std::optional<SocketAddress> parse(const std::string& host, uint16_t port);
    // Resolves a host name (the first address found); nullopt when it does not resolve.
    [[nodiscard]] static std::optional<SocketAddress> resolve(const std::string& host, uint16_t port);
    static SocketAddress fromNative(const sockaddr* addr, socklen_t length);

    const sockaddr* native() const { return reinterpret_cast<const sockaddr*>(&storage_); }
    socklen_t length() const { return length_; }
    int family() const { return storage_.ss_family; }
    std::string host() const;
    uint16_t port() const;
    bool operator==(const SocketAddress& other) const;

private:
    sockaddr_storage storage_{};
    socklen_t length_ = 0;
};

}  // namespace platform
