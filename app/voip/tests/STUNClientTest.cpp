/*
 * Checks how STUNClient reads a STUN answer, reports it to its delegate and repeats indications.
 * The helpers build datagrams byte by byte, and a table of them goes straight to parseResponse
 * with no socket. The fixture tests use loopback UDP sockets on the main queue under a fake clock,
 * so they must pump before an answer or a timer can show its effect. Each of them makes the
 * address request, which also hands the client the socket that later indications go out on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/voip/STUNClient.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/AsyncUdpSocket.h"
#include "platform/net/testserver/StunResponder.h"

using platform::Value;
using platform::testing::StunResponder;

namespace {

// Twelve characters, the size of a STUN transaction id, so response() gives a 20-byte header:
// eight bytes of type, length and cookie, then this.
const std::string kId = "abcdefghijkl";

// Keeps every report instead of the last one, so a test can tell one from two.
struct StunTold : STUNClientDelegate {
    void didReceivePublicIPandPort(const Value::Dictionary& info) override { answers.push_back(info); }
    std::vector<Value::Dictionary> answers;
};

// Appends byte by byte, so zero bytes stay in the string where a C string would end at the first
// of them.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

// A success response to kId with the given attributes.
std::string response(const std::string& attributes, int type = 0x0101, uint32_t cookie = STUNClient::kMagicCookie) {
    // Fields go out high byte first, and the length counts the attributes without the header. With
    // kMapped, 12 bytes long, the default header begins 01 01 00 0c 21 12 a4 42.
    std::string s = bytes({type >> 8, type & 0xff, static_cast<int>(attributes.size() >> 8),
                           static_cast<int>(attributes.size() & 0xff), static_cast<int>(cookie >> 24),
                           static_cast<int>((cookie >> 16) & 0xff), static_cast<int>((cookie >> 8) & 0xff),
                           static_cast<int>(cookie & 0xff)});
    return s + kId + attributes;
}
// MAPPED-ADDRESS 192.0.2.1:4660.
const std::string kMapped = bytes({0x00, 0x01, 0x00, 0x08, 0x00, 0x01, 0x12, 0x34, 192, 0, 2, 1});
// XOR-MAPPED-ADDRESS of 198.51.100.7:50000 under the numbers `type`.
std::string xorMapped(int type) {
    // The port is masked with the top 16 bits of the magic cookie: 50000 is 0xC350, and 0xC350 ^
    // 0x2112 is 0xE242.
    const int port = 50000 ^ 0x2112;
    // The address is masked with the whole cookie: c6 33 64 07 becomes e7 21 c0 45. The operands
    // are unsigned because 198 << 24 does not fit a signed 32-bit int.
    const uint32_t a = ((198u << 24) | (51u << 16) | (100u << 8) | 7u) ^ STUNClient::kMagicCookie;
    return bytes({type >> 8, type & 0xff, 0x00, 0x08, 0x00, 0x01, port >> 8, port & 0xff, static_cast<int>(a >> 24),
                  static_cast<int>((a >> 16) & 0xff), static_cast<int>((a >> 8) & 0xff), static_cast<int>(a & 0xff)});
}

class STUNClientTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // Indication times are compared exactly below, which real time would not allow.
        platform::Clock::install(std::make_shared<platform::FakeClock>());
    }
    void TearDown() override {
        if (socket_) socket_->close();
        platform::Clock::install(std::make_shared<platform::RealClock>());
        TempDeviceTest::TearDown();
    }
    // Port 0 lets the system pick a free port, so callers read localPort() afterwards. The fixture
    // remembers only the latest socket for TearDown; a test that binds several closes each one
    // itself.
    std::shared_ptr<platform::AsyncUdpSocket> bound() {
        socket_ = platform::AsyncUdpSocket::create(platform::Queue::main());
        EXPECT_TRUE(socket_->bind("127.0.0.1", 0));
        return socket_;
    }
    std::shared_ptr<platform::AsyncUdpSocket> socket_;
};

TEST(STUNClientParse, OnlyAMatchingSuccessResponseNamesAnAddress) {
    // The length field says 5 but the value fills 8 bytes, so the parser must step 12 bytes, not
    // 9, to reach the attribute behind it.
    const std::string software = bytes({0x80, 0x22, 0x00, 0x05, 'd', 'i', 'a', 'l', 'r', 0, 0, 0});  // padded to 8
    const std::string ipv6 =
        bytes({0x00, 0x20, 0x00, 0x14, 0x00, 0x02, 0x12, 0x34, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // An empty ip marks a datagram that must give no address. The last two rows cut a 32-byte
    // answer: 28 bytes leave the attribute four short of its stated length, and 19 bytes are one
    // short of a full header. The wrong cookie differs from the real one in its last byte only.
    struct Row {
        const char* name;
        std::string datagram;
        std::string ip;  // "" when no address
        uint16_t port;
    } rows[] = {
        {"mapped", response(kMapped), "192.0.2.1", 4660},
        {"xor mapped", response(xorMapped(0x0020)), "198.51.100.7", 50000},
        {"xor mapped, old number", response(xorMapped(0x8020)), "198.51.100.7", 50000},
        {"xor wins over mapped", response(kMapped + xorMapped(0x0020)), "198.51.100.7", 50000},
        {"padded attribute first", response(software + kMapped), "192.0.2.1", 4660},
        {"ipv6 only", response(ipv6), "", 0},
        {"error response", response(kMapped, 0x0111), "", 0},
        {"request", response(kMapped, 0x0001), "", 0},
        {"other cookie", response(kMapped, 0x0101, 0x2112A443), "", 0},
        {"no attributes", response(""), "", 0},
        {"attribute past the end", response(kMapped).substr(0, 28), "", 0},
        {"header only", response(kMapped).substr(0, 19), "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto mapped = STUNClient::parseResponse(row.datagram, kId);
        ASSERT_EQ(mapped.has_value(), !row.ip.empty());
        if (!mapped) continue;
        EXPECT_EQ(mapped->ip, row.ip);
        EXPECT_EQ(mapped->port, row.port);
    }
    EXPECT_FALSE(STUNClient::parseResponse(response(kMapped), "abcdefghijkX"));  // another request's answer
}

TEST_F(STUNClientTest, TheServersAnswerReachesTheDelegateOnce) {
    // Every answer comes twice.
    StunResponder server("127.0.0.5", 34811, [](int) {
        StunResponder::Answer a;
        a.duplicate = true;
        return a;
    });
    ASSERT_TRUE(server.ok());
    for (bool samePort : {true, false}) {
        SCOPED_TRACE(samePort);
        auto socket = bound();
        const uint16_t local = socket->localPort();
        // One more than the bound port gives a host port that cannot match the mapped one; at
        // 65535 the cast wraps to 0, which still differs.
        const uint16_t hostPort = samePort ? local : static_cast<uint16_t>(local + 1);
        auto told = std::make_shared<StunTold>();
        auto client = STUNClient::initWithHost("127.0.0.5", 34811, hostPort, {{"k", Value("v")}}, "probe");
        client->requestPublicIPandPortWithUDPSocket(socket, told);
        ASSERT_TRUE(platform::pumpUntil([&] { return !told->answers.empty(); }));
        // Gives the duplicate answer time to arrive; without this the count of one could pass
        // before the second copy was handled.
        ASSERT_TRUE(platform::pumpUntilIdle());
        ASSERT_EQ(told->answers.size(), 1u);
        auto& info = told->answers[0];
        EXPECT_EQ(info["publicIPKey"].stringValue(), "127.0.0.1");
        EXPECT_EQ(info["publicPortKey"].integerValue(), local);
        // Loopback has no address translation, so the server sees the local port. Randomization is
        // reported when that port differs from the host port given to the client.
        EXPECT_EQ(info["isPortRandomization"].boolValue(), !samePort);
        EXPECT_EQ(info["publicSocketHostKey"].stringValue(), "127.0.0.5");
        EXPECT_EQ(info["publicSocketPortKey"].integerValue(), 34811);
        EXPECT_EQ(info["publicHostPortKey"].integerValue(), hostPort);
        EXPECT_EQ(info["bundle"], Value(Value::Dictionary{{"k", Value("v")}}));
        EXPECT_EQ(client->action(), "probe");
        socket->close();
    }
}

TEST_F(STUNClientTest, AnAnswerToAnotherRequestIsIgnored) {
    StunResponder server("127.0.0.5", 34812, [](int) {
        StunResponder::Answer a;
        a.unknownId = true;
        return a;
    });
    ASSERT_TRUE(server.ok());
    auto told = std::make_shared<StunTold>();
    auto client = STUNClient::initWithHost("127.0.0.5", 34812, 1, {}, "");
    client->requestPublicIPandPortWithUDPSocket(bound(), told);
    platform::pumpUntil([] { return false; }, platform::Duration(2));
    // Shows that the request did reach the server, so the empty list means a dropped answer and
    // not a lost request. It also shows no repeat within the two seconds.
    EXPECT_EQ(server.requests(), 1);
    EXPECT_TRUE(told->answers.empty());
}

TEST_F(STUNClientTest, IndicationsGoOutEveryHalfSecondUntilStopped) {
    auto server = platform::AsyncUdpSocket::create(platform::Queue::main());
    ASSERT_TRUE(server->bind("127.0.0.6", 34821));
    std::vector<std::pair<double, std::string>> got;
    server->onReceive = [&](const platform::Datagram& d) { got.emplace_back(platform::Clock::monotonic(), d.data); };
    ASSERT_TRUE(server->beginReceiving());

    auto told = std::make_shared<StunTold>();
    auto client = STUNClient::initWithHost("127.0.0.6", 34821, 1, {}, "");
    client->startSendIndicationMessage();  // no socket yet: nothing
    client->requestPublicIPandPortWithUDPSocket(bound(), told);
    ASSERT_TRUE(platform::pumpUntil([&] { return got.size() == 1; }));
    const double start = platform::Clock::monotonic();
    client->startSendIndicationMessage();
    client->startSendIndicationMessage();  // already running: no second timer
    ASSERT_TRUE(platform::pumpUntil([&] { return got.size() == 4; }));
    client->stopSendIndicationMessage();
    // A timer still running would add about four more datagrams in these two seconds and break the
    // size check below.
    platform::pumpUntil([] { return false; }, platform::Duration(2));
    // The receive handler holds a reference to got, so the socket is closed before got goes out of
    // scope.
    server->close();

    ASSERT_EQ(got.size(), 4u);
    // The first datagram is a binding request, type 0x0001 with no attributes, so the early start
    // above sent no indication ahead of it.
    EXPECT_EQ(got[0].second.substr(0, 8), bytes({0x00, 0x01, 0x00, 0x00, 0x21, 0x12, 0xA4, 0x42}));
    std::set<std::string> ids{got[0].second.substr(8)};
    for (size_t i = 1; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(got[i].second.size(), 20u);
        EXPECT_EQ(got[i].second.substr(0, 8), bytes({0x00, 0x10, 0x00, 0x00, 0x21, 0x12, 0xA4, 0x42}));
        // The first indication leaves at once and the others follow at 0.5 s steps: i = 1, 2, 3
        // give 0, 0.5 and 1.0 after start.
        EXPECT_DOUBLE_EQ(got[i].first - start, 0.5 * static_cast<double>(i - 1));
        ids.insert(got[i].second.substr(8));
    }
    EXPECT_EQ(ids.size(), 4u);  // a fresh transaction id each time
}

}  // namespace
