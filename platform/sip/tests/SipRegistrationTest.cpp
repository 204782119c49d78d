/*
 * Runs a registration against a sipp process that plays the registrar, through the digest
 * challenge and one refresh. The registration works on the SIP queue; its final handler takes the
 * counters there and posts them to the main thread, which records them in Finals. The fake clock
 * lets the test cover the 890 s before the refresh without waiting that long. The verdict comes
 * from two sides: the recorded codes and times, and sipp's exit code.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/sip/SipQueue.h"
#include "platform/sip/SipRegistration.h"
#include "platform/sip/testing/ProcessLauncher.h"

using platform::testing::ProcessLauncher;

namespace {

// The lists grow together, so the same index in each belongs to the same final answer.
struct Finals {
    std::vector<int> codes;
    std::vector<double> times;
    std::vector<int> keepAlives;
};

class SipRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, but TearDown still follows.
        if (!platform::testing::haveProgram("sipp")) GTEST_SKIP() << "sipp is not installed";
        platform::Clock::install(std::make_shared<platform::FakeClock>());
    }
    void TearDown() override { platform::Clock::install(std::make_shared<platform::RealClock>()); }
};

TEST_F(SipRegistrationTest, RegistersWithDigestAndRefreshesBeforeExpiry) {
    const std::string hostName = platform::testing::processLoopbackHost(47);
    const char* host = hostName.c_str();
    ProcessLauncher sipp;
    std::string scenario = std::string(DIALER_TEST_DATA_DIR) + "/register_auth.xml";
    std::string log = ::testing::TempDir() + "sipp_register.log";
    // sipp listens over TCP, ends by itself after one call (-m 1) and gives up after 60 s.
    ASSERT_TRUE(sipp.start({"sipp", "-sf", scenario, "-t", "t1", "-i", host, "-p", "5062", "-m", "1", "-timeout", "60s",
                            "-nostdin", "-trace_err", "-error_file", log + ".err"},
                           log));
    // Without this wait the first REGISTER could reach the port before sipp listens there.
    ASSERT_TRUE(sipp.waitForTcpListener(host, 5062));

    platform::SipAccountConfig cfg;
    cfg.accountUri = "sip:+8613800005678@phone.example.test";
    cfg.registrarUri = "sip:reg47.example.test";
    // The proxy carries the address that is really connected to; the registrar and account use
    // names under .test, which need not resolve.
    cfg.proxyUri = std::string("sip:") + host + ":5062;transport=tcp;lr";
    cfg.user = "+8613800005678";
    cfg.password = "s3cret-pw";
    cfg.instanceId = platform::makeRandomUuid();
    cfg.extraHeaders = {{"X-Fennick-Client-Env", "manufacturer=apple;model=x;network=WIFI;roaming=0;intl-roaming=0"}};
    cfg.bindHost = "127.0.0.1";

    auto finals = std::make_shared<Finals>();
    int sent = 0;
    auto queue = std::make_unique<platform::SipQueue>("test.sip");
    std::unique_ptr<platform::SipRegistration> reg;
    queue->async([&] {
        reg = std::make_unique<platform::SipRegistration>(*queue);
        reg->onFinal = [&, finals](int code) {
            // Read here, on the registration's own queue, and sent on as copies, so the main
            // thread never touches reg.
            int n = reg->sentCount();
            int k = reg->keepAlivesSent();
            platform::runOnMain([finals, code, n, k, &sent] {
                finals->codes.push_back(code);
                finals->keepAlives.push_back(k);
                finals->times.push_back(platform::Clock::monotonic());
                sent = n;
            });
        };
        ASSERT_TRUE(reg->start());
        reg->configure(cfg);
    });
    ASSERT_TRUE(platform::pumpUntil([&] { return finals->codes.size() == 1; }, platform::Duration(5)));
    EXPECT_EQ(finals->codes[0], 200);
    EXPECT_EQ(sent, 2);  // REGISTER, 401, REGISTER with the digest, 200

    // The refresh goes out 10 s before the 900 s granted, on the platform clock.
    ASSERT_TRUE(platform::pumpUntil([&] { return finals->codes.size() == 2; }, platform::Duration(1000)));
    EXPECT_EQ(finals->codes[1], 200);
    EXPECT_DOUBLE_EQ(finals->times[1] - finals->times[0], 890.0);
    // A CRLF keep-alive every 90 s on the same clock: at 90, 180, ... 810 s.
    EXPECT_EQ(finals->keepAlives[1] - finals->keepAlives[0], 9);
    EXPECT_EQ(sipp.waitExit(10), 0) << "sipp found a check that failed; see " << log;

    // The registration was built on *queue, so it is destroyed there before the queue itself goes.
    queue->async([&] { reg.reset(); });
    ASSERT_TRUE(platform::pumpUntilIdle());
    queue.reset();
}

}  // namespace
