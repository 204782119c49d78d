/*
 * Tests that an asynchronous UDP socket reports its events through a dispatch queue, with real
 * loopback datagrams under a fake clock. The tests create their sockets on the main queue, set the
 * callbacks before traffic starts, and then pump so that the callbacks can run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/net/AsyncUdpSocket.h"

namespace {

class AsyncUdpSocketTest : public ::testing::Test {
protected:
    // The clock is process-wide, so TearDown puts a real one back for later tests.
    void SetUp() override { platform::Clock::install(std::make_shared<platform::FakeClock>()); }
    void TearDown() override { platform::Clock::install(std::make_shared<platform::RealClock>()); }
};

// Both datagrams go to the port b got when it was bound, and must arrive in sending order while
// the fake clock stands still.
TEST_F(AsyncUdpSocketTest, DatagramsArriveOnTheQueueBeforeSimulatedTimeMoves) {
    auto a = platform::AsyncUdpSocket::create(platform::Queue::main());
    auto b = platform::AsyncUdpSocket::create(platform::Queue::main());
    std::vector<std::string> got;
    uint16_t fromPort = 0;
    b->onReceive = [&](const platform::Datagram& d) {
        EXPECT_TRUE(platform::Queue::main()->isCurrent());
        got.push_back(d.data);
        fromPort = d.from.port();
    };
    ASSERT_TRUE(a->bind("127.0.0.1"));
    ASSERT_TRUE(b->bind("127.0.0.1"));
    ASSERT_TRUE(a->beginReceiving());
    ASSERT_TRUE(b->beginReceiving());
    double start = platform::Clock::monotonic();
    a->sendTo("127.0.0.1", b->localPort(), "one");
    a->sendTo("127.0.0.1", b->localPort(), "two");
    ASSERT_TRUE(platform::pumpUntil([&] { return got.size() == 2; }, platform::Duration(5)));
    EXPECT_EQ(platform::Clock::monotonic(), start);  // no simulated time passed
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(fromPort, a->localPort());
}

// The host doesn't parse as an address; the failure is told through onSendFailed with the tag
// given to sendTo, here 7.
TEST_F(AsyncUdpSocketTest, FailedSendsAreToldWithTheirTag) {
    auto s = platform::AsyncUdpSocket::create(platform::Queue::main());
    std::vector<long> failed;
    s->onSendFailed = [&](long tag) { failed.push_back(tag); };
    ASSERT_TRUE(s->bind("127.0.0.1"));
    s->sendTo("not-an-address", 3478, "x", 7);
    ASSERT_TRUE(platform::pumpUntil([&] { return failed.size() == 1; }, platform::Duration(1)));
    EXPECT_EQ(failed[0], 7);
}

TEST_F(AsyncUdpSocketTest, CloseStopsEventsAndFreesThePort) {
    auto s = platform::AsyncUdpSocket::create(platform::Queue::main());
    int heard = 0;
    s->onReceive = [&](const platform::Datagram&) { ++heard; };
    ASSERT_TRUE(s->bind("127.0.0.1"));
    ASSERT_TRUE(s->beginReceiving());
    // Read before closing, as the number is needed afterwards to bind again and to send to.
    uint16_t port = s->localPort();
    s->close();
    auto again = platform::AsyncUdpSocket::create(platform::Queue::main());
    EXPECT_TRUE(again->bind("127.0.0.1", port));  // the closed socket holds nothing
    auto sender = platform::AsyncUdpSocket::create(platform::Queue::main());
    sender->sendTo("127.0.0.1", port, "late");
    // Pumping until idle gives a stray event its chance to show up before the count is checked.
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(heard, 0);
}

}  // namespace
