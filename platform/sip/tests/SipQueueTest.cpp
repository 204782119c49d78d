// The SIP queue's delays on the fake clock: due ones asked for from any thread (the
// delay scheduler may fire them on the asking thread), cancelled ones, and a step that
// asks for the next from inside its own run.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/sip/SipQueue.h"

using platform::Duration;

namespace {

class SipQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        queue_ = std::make_unique<platform::SipQueue>("test.sip.queue");
    }
    void TearDown() override {
        queue_.reset();
        platform::Clock::install(std::make_shared<platform::RealClock>());
    }
    std::shared_ptr<platform::FakeClock> clock_;
    std::unique_ptr<platform::SipQueue> queue_;
};

TEST_F(SipQueueTest, DueDelaysRunWhetherAskedForFromTheMainThreadOrTheQueue) {
    std::atomic<int> ran{0};
    // Due at once: the scheduler hands it over on this very thread.
    queue_->after(Duration(0), [&] { ++ran; });
    queue_->async([&] { queue_->after(Duration(0), [&] { ++ran; }); });
    ASSERT_TRUE(platform::pumpUntil([&] { return ran == 2; }, Duration(1)));
}

TEST_F(SipQueueTest, StepsThatAskForTheNextKeepTheirPaceAndStopWhenCancelled) {
    std::atomic<int> steps{0};
    std::vector<double> times;
    std::function<void()> step = [&] {
        times.push_back(platform::Clock::monotonic());
        if (++steps < 5) queue_->after(Duration(0.02), step);
    };
    queue_->async(step);
    ASSERT_TRUE(platform::pumpUntil([&] { return steps == 5; }, Duration(1)));
    ASSERT_EQ(times.size(), 5u);
    EXPECT_NEAR(times.back() - times.front(), 0.08, 1e-9);

    std::atomic<bool> cancelledRan{false};
    uint64_t id = queue_->after(Duration(890), [&] { cancelledRan = true; });
    queue_->cancel(id);
    std::atomic<bool> laterRan{false};
    queue_->after(Duration(900), [&] { laterRan = true; });
    ASSERT_TRUE(platform::pumpUntil([&] { return laterRan.load(); }, Duration(1000)));
    EXPECT_FALSE(cancelledRan);
}

}  // namespace
