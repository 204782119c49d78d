/*
 * Checks the dialog layers and the system sounds against a fake clock, so that fades and
 * two-second vibration intervals run in simulated time. Each test gets a fresh 320 × 568 key
 * window and an empty sound record from the shared fixture. Dialog tests post DIALOG_DISMISS and
 * advance the clock past the 0.3 second fade, while sound tests pump the queues and compare the
 * recorded play times.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/uikit/media/DialogUtil.h"
#include "app/uikit/media/FennickSystemService.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {
class FakeClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<FakeClock>();
        Clock::install(clock);
        Device::resetToDefaults();
        window = std::make_shared<Window>(Rect{0, 0, 320, 568});
        window->makeKeyAndVisible();
        // The record is static and outlives a test, so sounds from an earlier one would otherwise
        // be counted here.
        SystemSounds::clearRecord();
    }
    void TearDown() override {
        FennickSystemService::stopLoopVibrate();
        // The condition is never true, so the pump runs for its full duration. Stopping the loop
        // first and then pumping lets a sleeping pass wake and end while the fake clock is still
        // installed; otherwise it could reach into the next test.
        pumpUntil([] { return false; }, Duration(30));
        window.reset();
        Clock::install(nullptr);
    }
    // Vibration times in seconds after `start`.
    std::vector<double> vibrationsSince(double start) {
        std::vector<double> out;
        for (auto& p : SystemSounds::played())
            if (p.id == kSystemSoundVibrate) out.push_back(p.time - start);
        return out;
    }
    std::shared_ptr<FakeClock> clock;
    std::shared_ptr<Window> window;
};
}  // namespace

using DialogUtilTest = FakeClockTest;
using SystemServiceTest = FakeClockTest;

TEST_F(DialogUtilTest, CentresTheContentAndFadesIn) {
    auto content = std::make_shared<View>(Rect{0, 0, 280, 200});
    auto other = std::make_shared<View>(Rect{0, 0, 10, 10});
    window->addSubview(other);
    DialogUtil::showDialogWithContentViewInRootView(content, nullptr);
    // Centred: (320 - 280) / 2 = 20 and (568 - 200) / 2 = 184.
    EXPECT_EQ(content->frame(), (Rect{20, 184, 280, 200}));
    EXPECT_EQ(content->superview(), window);  // the first window, above everything
    EXPECT_EQ(window->subviews().back(), content);
    ASSERT_EQ(DialogUtil::openDialogs().size(), 1u);
    auto dim = DialogUtil::openDialogs()[0];
    EXPECT_EQ(dim->frame(), (Rect{0, 0, 320, 568}));
    // Half of the 0.3 second fade; the wide tolerance below leaves room for the animation curve.
    // The next step brings the total to 0.35, past the end.
    EventInjector::advanceClock(0.15);
    EXPECT_NEAR(content->presentationAlpha(), 0.5, 0.1);
    EventInjector::advanceClock(0.2);
    EXPECT_EQ(content->presentationAlpha(), 1);
    EXPECT_EQ(dim->presentationAlpha(), 0.7);
    // The test plays the content view's part here: it removes itself first and then posts the
    // notification.
    content->removeFromSuperview();
    NotificationCenter::defaultCenter().post(DIALOG_DISMISS);
    EventInjector::advanceClock(0.35);
    EXPECT_TRUE(DialogUtil::openDialogs().empty());
    // Only `other` is left, so the dim layer has gone from the window as well as from the list.
    EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(DialogUtilTest, OneDismissClosesExactlyOneDialog) {
    // Taken before the first dialog opens, so that the later comparison shows that no observer is
    // left behind once all dialogs are closed.
    size_t observers = NotificationCenter::defaultCenter().observerCount();
    auto root = std::make_shared<View>(Rect{0, 0, 320, 568});
    window->addSubview(root);
    auto a = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto b = std::make_shared<View>(Rect{0, 0, 100, 100});
    DialogUtil::showDialogWithContentViewWithFrameInRootView(a, {10, 10, 100, 100}, root);
    DialogUtil::showDialogWithContentViewWithFrameInRootView(b, {30, 30, 100, 100}, root);
    EXPECT_EQ(a->frame(), (Rect{10, 10, 100, 100}));
    auto oldest = DialogUtil::openDialogs()[0];
    NotificationCenter::defaultCenter().post(DIALOG_DISMISS);
    EventInjector::advanceClock(0.35);
    ASSERT_EQ(DialogUtil::openDialogs().size(), 1u);
    EXPECT_EQ(oldest->superview(), nullptr);
    // Two quick notifications with one dialog left: the second finds none to close.
    NotificationCenter::defaultCenter().post(DIALOG_DISMISS);
    NotificationCenter::defaultCenter().post(DIALOG_DISMISS);
    EventInjector::advanceClock(0.35);
    EXPECT_TRUE(DialogUtil::openDialogs().empty());
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(), observers);
    NotificationCenter::defaultCenter().post(DIALOG_DISMISS);  // changes nothing
    EventInjector::advanceClock(0.35);
    EXPECT_EQ(root->subviews().size(), 2u);  // the content views close themselves
}

TEST_F(SystemServiceTest, KeySoundsVibrationAndReminder) {
    FennickSystemService::playKeySound(1210);
    FennickSystemService::playVibrate();
    auto played = SystemSounds::played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].id, 1210u);
    EXPECT_EQ(played[1].id, kSystemSoundVibrate);
    // Taken before the reminder is created, so that the last check proves its sound was disposed
    // of by the completion callback, which needs the pump to run.
    size_t live = SystemSounds::liveSoundCount();
    FennickSystemService::playCaf();
    ASSERT_EQ(SystemSounds::played().size(), 3u);
    EXPECT_NE(SystemSounds::played()[2].file.find("Reminder.caf"), std::string::npos);
    pumpUntilIdle();
    EXPECT_EQ(SystemSounds::liveSoundCount(), live);  // released after playing
}

TEST_F(SystemServiceTest, LoopVibratesFourTimesOnTheClock) {
    double start = clock->monotonicTime();
    FennickSystemService::startLoopVibrate();
    EXPECT_GT(FennickSystemService::loopCounter(), 0);
    pumpUntil([] { return false; }, Duration(5));
    // At 5 seconds the passes at 0, 2 and 4 have taken the counter from 5 to 2. It is still above
    // 0, so this start returns without touching it.
    FennickSystemService::startLoopVibrate();  // already running: ignored
    pumpUntil([] { return false; }, Duration(7));
    EXPECT_EQ(vibrationsSince(start), (std::vector<double>{2, 4, 6, 8}));
    // The pass at 0 only counts down, the passes at 2, 4, 6 and 8 vibrate, and the one at 10 finds
    // 0, takes it to -1 and ends the loop.
    EXPECT_EQ(FennickSystemService::loopCounter(), -1);
}

TEST_F(SystemServiceTest, StopEndsTheLoopWithoutAnotherVibration) {
    double start = clock->monotonicTime();
    FennickSystemService::startLoopVibrate();
    pumpUntil([] { return false; }, Duration(1));
    // The counter becomes 0 while the loop sleeps, so the pass at 2 seconds ends before it
    // vibrates.
    FennickSystemService::stopLoopVibrate();
    pumpUntil([] { return false; }, Duration(12));
    EXPECT_TRUE(vibrationsSince(start).empty());

    // A start during the old loop's sleep after a stop: only the new loop vibrates.
    start = clock->monotonicTime();
    FennickSystemService::startLoopVibrate();
    pumpUntil([] { return false; }, Duration(3));  // one vibration at 2
    FennickSystemService::stopLoopVibrate();
    pumpUntil([] { return false; }, Duration(0.5));
    // This start comes at 3.5 seconds, while the old loop sleeps until 4. The old pass then finds
    // a newer generation and leaves the counter alone; without that check it would vibrate at 4
    // and use up one of the new loop's passes. The new loop vibrates at 3.5 plus 2, 4, 6 and 8.
    FennickSystemService::startLoopVibrate();
    pumpUntil([] { return false; }, Duration(12));
    EXPECT_EQ(vibrationsSince(start), (std::vector<double>{2, 5.5, 7.5, 9.5, 11.5}));
}

TEST_F(DialogUtilTest, DismissPostedOffTheMainThreadClosesOnMain) {
    auto content = std::make_shared<View>(Rect{0, 0, 100, 100});
    DialogUtil::showDialogWithContentViewInRootView(content, nullptr);
    // Joining ensures the post has finished before the next check. The dialog is still listed
    // then, because the closing waits for the main thread, which gets to it when the clock is
    // advanced.
    std::thread([] { NotificationCenter::defaultCenter().post(DIALOG_DISMISS); }).join();
    EXPECT_EQ(DialogUtil::openDialogs().size(), 1u);
    EventInjector::advanceClock(0.35);
    EXPECT_TRUE(DialogUtil::openDialogs().empty());
}
