// The feedback conversation: opening the page on a stored conversation of 500 messages
// (loading FeedBack.plist, the bubble size of every row, the first layout of the rows in
// view; goal under 150 ms), and saving FeedBack.plist at 1,000 messages (goal under 50 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/SetUp.h"
#include "app/feedback/UMFeedbackMessage.h"
#include "app/feedback/ZVFeedbackManager.h"
#include "app/feedback/ui/UMFeedbackController.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/FeedbackKit.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// Times the feedback page and its store on a device folder that lives for one benchmark run. Both
// benchmarks keep one order: a FeedbackDevice, then a generated conversation written to disk, then
// ZVFeedbackManager::start(). The device resets process-wide state such as the home directory,
// defaults and clock, so two must not be alive together. Being the first local, it is destroyed
// last, after the window and any page.
class FeedbackDevice {
public:
    FeedbackDevice() : home_("/tmp/bench-feedback-" + platform::text::newUUID()) {
        platform::Files::createDirectories(home_);
        platform::UserDefaults::resetAll();
        platform::Device::resetToDefaults();
        platform::Device::setHomeDirectory(home_);
        // The same instant conversation() counts back from, so every stored message lies in this
        // clock's past.
        platform::Clock::install(std::make_shared<platform::FakeClock>(1'797'156'000));
        platform::ReachabilitySource::inject(platform::NetworkState::none());
        platform::FeedbackKit::resetForTesting();
        UMFeedbackMessage::registerArchiveClass();
    }
    ~FeedbackDevice() {
        // The manager is reset first, while its clock and folder are still in place.
        ZVFeedbackManager::resetForTesting();
        platform::Clock::install(nullptr);
        platform::Files::remove(home_);
    }

private:
    std::string home_;
};

// A conversation of n messages: texts of 2 to 120 characters in Chinese and Latin, every
// tenth a photo record, support's replies between, time lines now and then.
std::vector<std::shared_ptr<UMFeedbackMessage>> conversation(int n) {
    static const std::string kWords[] = {"免费电话", "打不通", "请检查网络",     "call back ",        "谢谢",
                                         "Wi-Fi ",   "联系人", "来电识别不准确", "www.zuvi.cn/help ", "好的"};
    std::vector<std::shared_ptr<UMFeedbackMessage>> list;
    for (int i = 0; i < n; ++i) {
        auto m = std::make_shared<UMFeedbackMessage>();
        m->messageId = std::to_string(101 + i);
        m->type = i % 3 == 0 ? "dev_reply" : "user_reply";
        // Times rise by two minutes per message: with n = 500 the first is 60,000 s before the
        // clock's start and the last 120 s before it.
        m->createTime = 1'797'156'000 - (n - i) * 120.0;
        m->needShowTime = i % 7 == 0;
        // Photo records (5, 15, 25...) get no text. The type is chosen separately, so number 15 is
        // a photo of type dev_reply.
        if (i % 10 == 5) {
            m->imageName = "photo-" + std::to_string(i);
        } else {
            // The <= gives at least one word and at most twelve: i = 1 joins eight, kWords[1] to
            // kWords[8], while i = 12 takes kWords[2] alone.
            for (int w = 0; w <= (i * 7) % 12; ++w) m->content += kWords[(i + w) % 10];
        }
        list.push_back(m);
    }
    return list;
}

void storeConversation(int n) {
    platform::Value::Array records;
    for (const auto& m : conversation(n)) records.emplace_back(std::static_pointer_cast<platform::Record>(m));
    mustSucceed(platform::KeyedArchive::archiveToFile(platform::Value(std::move(records)),
                                                      ZVFeedbackManager::getUMFeedbackPath()),
                "writing the feedback store");
}

void BM_OpenConversationOf500(benchmark::State& state) {
    FeedbackDevice device;
    storeConversation(500);
    ZVFeedbackManager::start();
    auto window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
    for (auto _ : state) {
        auto page = std::make_shared<UMFeedbackController>();
        window->addSubview(page->view());
        window->layoutIfNeeded();
        benchmark::DoNotOptimize(page->messageListView()->visibleCells().size());
        // Teardown is untimed, and removing the view leaves the next pass a window without the old
        // page.
        state.PauseTiming();
        page->view()->removeFromSuperview();
        page.reset();
        state.ResumeTiming();
    }
    // Keep equal to the count given to storeConversation above.
    state.counters["rows"] = 500;
}
BENCHMARK(BM_OpenConversationOf500)->Unit(benchmark::kMillisecond);

void BM_SaveStoreOf1000(benchmark::State& state) {
    FeedbackDevice device;
    storeConversation(1000);
    ZVFeedbackManager::start();
    auto manager = ZVFeedbackManager::shareManager();
    // Called before the loop to stay out of the timed saves.
    manager->initData();
    for (auto _ : state) benchmark::DoNotOptimize(manager->saveAllMessageToFile());
    // Read from the manager before deinitData, so it reports what the saves worked on, not the
    // number asked for.
    state.counters["messages"] = static_cast<double>(manager->getAllMessage().size());
    manager->deinitData();
}
BENCHMARK(BM_SaveStoreOf1000)->Unit(benchmark::kMillisecond);

}  // namespace
