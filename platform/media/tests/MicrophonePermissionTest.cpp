// The microphone permission: asked once, answered off the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/dispatch/Pump.h"
#include "platform/media/MicrophonePermission.h"

using platform::MicrophonePermission;
using platform::MicrophonePermissionState;

TEST(MicrophonePermissionTest, RequestSettlesTheStateAndAnswersOnAnotherThread) {
    // The user's answer counts only from Undetermined. From Denied with an answer of true, the
    // callback still gets false and the state stays Denied; from Granted with false it gets true.
    const struct {
        MicrophonePermissionState before;
        bool userAnswer;
        bool granted;
        MicrophonePermissionState after;
    } cases[] = {
        {MicrophonePermissionState::Undetermined, true, true, MicrophonePermissionState::Granted},
        {MicrophonePermissionState::Undetermined, false, false, MicrophonePermissionState::Denied},
        {MicrophonePermissionState::Denied, true, false, MicrophonePermissionState::Denied},  // not asked again
        {MicrophonePermissionState::Granted, false, true, MicrophonePermissionState::Granted},
    };
    for (const auto& c : cases) {
        MicrophonePermission::resetForTesting();
        MicrophonePermission::setState(c.before);
        MicrophonePermission::setRequestAnswer(c.userAnswer);
        // The callback writes these from another thread while the test thread polls, hence the
        // atomics.
        std::atomic<int> answers{0};
        std::atomic<bool> granted{false}, onCaller{true};
        const auto caller = std::this_thread::get_id();
        MicrophonePermission::requestRecordPermission([&](bool g) {
            granted = g;
            onCaller = std::this_thread::get_id() == caller;
            // Counted last, so once the waiting test sees 1, `granted` and `onCaller` already hold
            // this call's values.
            ++answers;
        });
        ASSERT_TRUE(platform::pumpUntil([&] { return answers.load() == 1; }));
        EXPECT_EQ(c.granted, granted.load());
        EXPECT_FALSE(onCaller.load());
        EXPECT_EQ(c.after, MicrophonePermission::state());
    }
    // The state is shared by the whole process, so the last case's Granted must not leak into
    // other tests.
    MicrophonePermission::resetForTesting();
}
