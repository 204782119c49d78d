/*
 * Turns text or a native socket address into a value that holds the raw bytes and their length,
 * and reads host and port back from it. Text goes through getaddrinfo in one helper, whose flags
 * decide whether a name may be looked up; the first result is copied out before the list is freed.
 * The stored family picks the layout to read, so an address of neither IP family has an empty host
 * and port 0.
 */
#include "platform/net/SocketAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstring>

namespace platform {

namespace {
std::optional<SocketAddress> lookup(const std::string& host, uint16_t port, int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = flags;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || !list) return std::nullopt;
    SocketAddress out = SocketAddress::fromNative(list->ai_addr, list->ai_addrlen);
    freeaddrinfo(list);
    return out;
}
}  // namespace

std::optional<SocketAddress> SocketAddress::parse(const std::string& host, uint16_t port) {
    return lookup(host, port, AI_NUMERICHOST | AI_NUMERICSERV);
}

std::optional<SocketAddress> SocketAddress::resolve(const std::string& host, uint16_t port) {
    return lookup(host, port, AI_NUMERICSERV);
}

SocketAddress SocketAddress::fromNative(const sockaddr* addr, socklen_t length) {
    SocketAddress out;
    // Clamped so that the copy can't run past storage_.
    if (length > sizeof out.storage_) length = sizeof out.storage_;
    std::memcpy(&out.storage_, addr, length);
    out.length_ = length;
    return out;
}

std::string SocketAddress::host() const {
    char text[INET6_ADDRSTRLEN] = {0};
    if (family() == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&storage_)->sin_addr, text, sizeof text);
    else if (family() == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_addr, text, sizeof text);
    return text;
}

uint16_t SocketAddress::port() const {
    if (family() == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&storage_)->sin_port);
    if (family() == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_port);
    return 0;
}

bool SocketAddress::operator==(const SocketAddress& other) const {
    return family() == other.family() && port() == other.port() && host() == other.host();
}

}  // namespace platform
