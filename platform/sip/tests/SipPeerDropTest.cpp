/*
 * Registers against a local TCP peer that resets its connections, and checks that the failure is
 * reported while the process survives. The registration lives on the SIP queue and passes each
 * final code to the main thread, where the counters are kept. The peer has no thread of its own:
 * it acts whenever the main thread's wait checks its condition. Time runs on a fake clock,
 * installed before the queue is made and replaced by the real one at the end.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/sip/SipQueue.h"
#include "platform/sip/SipRegistration.h"
#include "platform/sip/testing/ProcessLauncher.h"

namespace {

// A registrar that reads a request and resets the connection.
struct DroppingPeer {
    int listener = -1;
    explicit DroppingPeer(const char* host) {
        // Non-blocking, so that accept fails at once when nobody is waiting and dropPending can
        // return.
        listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        int one = 1;
        // Lets the fixed port be bound again while connections from an earlier run are still in
        // TIME_WAIT.
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(5062);
        inet_pton(AF_INET, host, &a.sin_addr);
        if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 4) != 0) {
            close(listener);
            listener = -1;
        }
    }
    ~DroppingPeer() {
        if (listener >= 0) close(listener);
    }
    // Accepts whatever is waiting, reads and resets it; answers how many were dropped.
    int dropPending() {
        int n = 0;
        for (;;) {
            int fd = accept(listener, nullptr, nullptr);
            if (fd < 0) return n;
            // Waits up to 2 s for the request, so that the reset normally follows it and a silent
            // client cannot hang the test.
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 2000) > 0) {
                char buf[4096];
                (void)!read(fd, buf, sizeof buf);
            }
            // With a linger time of zero, close sends a reset.
            linger l{1, 0};  // reset, not a clean close
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            close(fd);
            ++n;
        }
    }
};

TEST(SipPeerDropTest, PeerResettingTheConnectionLeavesTheProcessAlive) {
    platform::Clock::install(std::make_shared<platform::FakeClock>());
    const std::string host = platform::testing::processLoopbackHost(48);
    DroppingPeer peer(host.c_str());
    ASSERT_GE(peer.listener, 0);

    auto queue = std::make_unique<platform::SipQueue>("test.sip.drop");
    struct sigaction current {};
    // Passing no new action only reads the current one. Writing to a reset connection can raise
    // SIGPIPE, whose default action ends the process, so it must be ignored once a SipQueue
    // exists.
    sigaction(SIGPIPE, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_IGN);

    std::unique_ptr<platform::SipRegistration> reg;
    int finals = 0, lastCode = 0, dropped = 0;
    queue->async([&] {
        reg = std::make_unique<platform::SipRegistration>(*queue);
        // Comes in on the SIP queue; the hop to the main thread lets finals and lastCode be plain
        // ints.
        reg->onFinal = [&](int code) { platform::runOnMain([&, code] { ++finals, lastCode = code; }); };
        platform::SipAccountConfig cfg;
        cfg.accountUri = "sip:+8613800001234@phone.example.test";
        cfg.registrarUri = "sip:reg19.example.test";
        cfg.proxyUri = "sip:" + host + ":5062;transport=tcp;lr";
        cfg.user = "+8613800001234";
        cfg.password = "pw";
        cfg.bindHost = "127.0.0.1";
        ASSERT_TRUE(reg->start());
        reg->configure(cfg);
    });
    // Twice: the second REGISTER meets a connection the peer has reset.
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(platform::pumpUntil(
            [&] {
                dropped += peer.dropPending();
                return finals == round;
            },
            platform::Duration(60)))
            << "round " << round;
        EXPECT_GE(lastCode, 400);
        if (round == 1) queue->async([&] { reg->refresh(); });
    }
    EXPECT_GE(dropped, 1);

    queue->async([&] { reg.reset(); });
    ASSERT_TRUE(platform::pumpUntilIdle());
    queue.reset();
    platform::Clock::install(std::make_shared<platform::RealClock>());
}

}  // namespace
