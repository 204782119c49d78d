#include "app/voip/STUNClient.h"

#include <algorithm>

#include "platform/dispatch/Timer.h"
#include "platform/net/AsyncUdpSocket.h"

namespace {

constexpr uint16_t kBindingRequest = 0x0001;
constexpr uint16_t kBindingSuccess = 0x0101;
constexpr uint16_t kBindingIndication = 0x0010;
constexpr uint16_t kMappedAddress = 0x0001;
constexpr uint16_t kXorMappedAddress = 0x0020;
constexpr uint16_t kXorMappedAddressOld = 0x8020;  // the number of the RFC 5389 drafts
constexpr double kIndicationInterval = 0.5;

uint16_t get16(std::string_view s, size_t at) {
    return static_cast<uint16_t>((static_cast<uint8_t>(s[at]) << 8) | static_cast<uint8_t>(s[at + 1]));
}
uint32_t get32(std::string_view s, size_t at) { return (uint32_t{get16(s, at)} << 16) | get16(s, at + 2); }
void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v >> 8);
    s += static_cast<char>(v & 0xff);
}
void put32(std::string& s, uint32_t v) {
    put16(s, static_cast<uint16_t>(v >> 16));
    put16(s, static_cast<uint16_t>(v & 0xffff));
}
std::string dotted(uint32_t a) {
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xff) + "." + std::to_string((a >> 8) & 0xff) +
           "." + std::to_string(a & 0xff);
}

// An IPv4 address attribute: reserved byte, family 1, port, address.
std::optional<STUNClient::MappedAddress> ipv4(std::string_view value, bool xored) {
    if (value.size() < 8 || static_cast<uint8_t>(value[1]) != 0x01) return std::nullopt;
    uint16_t port = get16(value, 2);
    uint32_t address = get32(value, 4);
    if (xored) {
        port ^= static_cast<uint16_t>(STUNClient::kMagicCookie >> 16);
        address ^= STUNClient::kMagicCookie;
    }
    return STUNClient::MappedAddress{dotted(address), port};
}

}  // namespace

std::shared_ptr<STUNClient> STUNClient::initWithHost(const std::string& host, uint16_t port, uint16_t hostPort,
                                                     platform::Value::Dictionary bundle, std::string action) {
    return std::make_shared<STUNClient>(host, port, hostPort, std::move(bundle), std::move(action));
}

STUNClient::STUNClient(std::string host, uint16_t port, uint16_t hostPort, platform::Value::Dictionary bundle,
                       std::string action)
    : host_(std::move(host)),
      port_(port),
      hostPort_(hostPort),
      bundle_(std::move(bundle)),
      action_(std::move(action)),
      random_(std::random_device{}()) {}

STUNClient::~STUNClient() { stopSendIndicationMessage(); }

std::string STUNClient::header(uint16_t type, std::string_view transactionId) {
    std::string out;
    put16(out, type);
    put16(out, 0);
    put32(out, kMagicCookie);
    out.append(transactionId.substr(0, 12));
    return out;
}

std::string STUNClient::newTransactionId() {
    std::string id;
    for (int i = 0; i < 12; ++i) id += static_cast<char>(random_() & 0xff);
    return id;
}

std::optional<STUNClient::MappedAddress> STUNClient::parseResponse(std::string_view d, std::string_view transactionId) {
    if (d.size() < 20 || transactionId.size() != 12) return std::nullopt;
    if (get16(d, 0) != kBindingSuccess || get32(d, 4) != kMagicCookie || d.substr(8, 12) != transactionId)
        return std::nullopt;
    // Attributes within the stated length and the datagram, each padded to 4 bytes.
    const size_t end = std::min(d.size(), size_t{20} + get16(d, 2));
    std::optional<MappedAddress> mapped, xorMapped;
    for (size_t at = 20; at + 4 <= end;) {
        const uint16_t type = get16(d, at);
        const size_t length = get16(d, at + 2);
        if (at + 4 + length > end) break;
        const std::string_view value = d.substr(at + 4, length);
        if (type == kMappedAddress && !mapped) mapped = ipv4(value, false);
        if ((type == kXorMappedAddress || type == kXorMappedAddressOld) && !xorMapped) xorMapped = ipv4(value, true);
        at += 4 + (length + 3) / 4 * 4;
    }
    return xorMapped ? xorMapped : mapped;
}

void STUNClient::requestPublicIPandPortWithUDPSocket(std::shared_ptr<platform::AsyncUdpSocket> socket,
                                                     std::weak_ptr<STUNClientDelegate> delegate) {
    if (!socket) return;
    socket_ = std::move(socket);
    delegate_ = std::move(delegate);
    answered_ = false;
    transactionId_ = newTransactionId();
    std::weak_ptr<STUNClient> weak = weak_from_this();
    socket_->onReceive = [weak](const platform::Datagram& d) {
        if (auto self = weak.lock()) self->onDatagram(d.data);
    };
    socket_->beginReceiving();
    socket_->sendTo(host_, port_, header(kBindingRequest, transactionId_));
}

void STUNClient::onDatagram(std::string_view data) {
    if (answered_) return;
    auto mapped = parseResponse(data, transactionId_);
    if (!mapped) return;
    answered_ = true;
    auto delegate = delegate_.lock();
    if (!delegate) return;
    using platform::Value;
    delegate->didReceivePublicIPandPort({
        {"publicIPKey", Value(mapped->ip)},
        {"publicPortKey", Value(static_cast<int64_t>(mapped->port))},
        {"isPortRandomization", Value(mapped->port != hostPort_)},
        {"publicSocketHostKey", Value(host_)},
        {"publicSocketPortKey", Value(static_cast<int64_t>(port_))},
        {"publicHostPortKey", Value(static_cast<int64_t>(hostPort_))},
        {"bundle", Value(bundle_)},
    });
}

void STUNClient::sendIndication() {
    if (socket_ && !socket_->isClosed()) socket_->sendTo(host_, port_, header(kBindingIndication, newTransactionId()));
}

void STUNClient::startSendIndicationMessage() {
    if (!socket_ || indicationTimer_) return;
    sendIndication();
    std::weak_ptr<STUNClient> weak = weak_from_this();
    indicationTimer_ =
        platform::Timer::scheduled(platform::Duration(kIndicationInterval), true, [weak](platform::Timer&) {
            if (auto self = weak.lock()) self->sendIndication();
        });
}

void STUNClient::stopSendIndicationMessage() {
    if (indicationTimer_) indicationTimer_->invalidate();
    indicationTimer_.reset();
}
