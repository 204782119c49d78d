/*
 * Learns a socket's public address with one STUN Binding Request and then repeats indications on a
 * timer. The request stores the socket, the delegate and a transaction id; onDatagram() matches
 * replies against that id, and the indications reuse the socket, so a request must come before
 * startSendIndicationMessage(). The socket and timer callbacks hold the client weakly, so neither
 * keeps it alive.
 */
#include "app/voip/STUNClient.h"

#include "platform/dispatch/Timer.h"
#include "platform/net/AsyncUdpSocket.h"
#include "platform/sip/Stun.h"

namespace {

namespace stun = platform::stun;

constexpr uint16_t kBindingIndication = 0x0010;
constexpr uint16_t kMappedAddress = 0x0001;
constexpr uint16_t kXorMappedAddressOld = 0x8020;  // the number of the RFC 5389 drafts
constexpr double kIndicationInterval = 0.5;

std::string dotted(uint32_t a) {
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xff) + "." + std::to_string((a >> 8) & 0xff) +
           "." + std::to_string(a & 0xff);
}

// An IPv4 address attribute: reserved byte, family 1, port, address.
std::optional<STUNClient::MappedAddress> ipv4(std::string_view value, bool xored) {
    // The reads below reach byte 7, so a shorter value must be refused first. Another family, such
    // as IPv6, gives no address.
    if (value.size() < 8 || static_cast<uint8_t>(value[1]) != 0x01) return std::nullopt;
    uint16_t port = stun::get16(value, 2);
    uint32_t address = stun::get32(value, 4);
    if (xored) {
        // The port is masked with the cookie's upper half, 0x2112: 0x2C84 on the wire becomes
        // 0x0D96, port 3478.
        port ^= static_cast<uint16_t>(stun::kCookie >> 16);
        address ^= stun::kCookie;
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
      action_(std::move(action)) {}

STUNClient::~STUNClient() { stopSendIndicationMessage(); }

std::string STUNClient::header(uint16_t type, std::string_view transactionId) {
    return stun::header(type, 0, std::string(transactionId.substr(0, 12)));
}

std::optional<STUNClient::MappedAddress> STUNClient::parseResponse(std::string_view d, std::string_view transactionId) {
    auto message = stun::parse(d);
    if (!message || message->type != stun::kBindingSuccess || message->txid != transactionId) return std::nullopt;
    std::optional<MappedAddress> mapped, xorMapped;
    for (const auto& [type, value] : message->attrs) {
        // The first attribute that decodes wins; one that ipv4() refuses leaves room for a later
        // one.
        if (type == kMappedAddress && !mapped) mapped = ipv4(value, false);
        if ((type == stun::kAttrMappedXor || type == kXorMappedAddressOld) && !xorMapped) xorMapped = ipv4(value, true);
    }
    return xorMapped ? xorMapped : mapped;
}

void STUNClient::requestPublicIPandPortWithUDPSocket(std::shared_ptr<platform::AsyncUdpSocket> socket,
                                                     std::weak_ptr<STUNClientDelegate> delegate) {
    if (!socket) return;
    socket_ = std::move(socket);
    delegate_ = std::move(delegate);
    // Together with the new id this lets a client ask again: a late reply to the earlier request
    // no longer matches.
    answered_ = false;
    transactionId_ = stun::newTxid();
    // The client owns the socket and the socket owns this handler, so a strong pointer would form
    // a cycle.
    std::weak_ptr<STUNClient> weak = weak_from_this();
    socket_->onReceive = [weak](const platform::Datagram& d) {
        if (auto self = weak.lock()) self->onDatagram(d.data);
    };
    socket_->beginReceiving();
    socket_->sendTo(host_, port_, header(stun::kBindingRequest, transactionId_));
}

void STUNClient::onDatagram(std::string_view data) {
    if (answered_) return;
    auto mapped = parseResponse(data, transactionId_);
    if (!mapped) return;
    // Set before the delegate runs, so that a new request made from its callback keeps its own
    // cleared flag.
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
    // The socket is shared with the caller, who may have closed it while the timer still runs.
    if (socket_ && !socket_->isClosed()) socket_->sendTo(host_, port_, header(kBindingIndication, stun::newTxid()));
}

void STUNClient::startSendIndicationMessage() {
    // A second start while the timer runs does nothing, so the indications don't double.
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
    // The emptied slot is what allows a later start.
    indicationTimer_.reset();
}
