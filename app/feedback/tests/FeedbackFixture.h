/*
 * Gives the feedback tests their common steps. A test usually calls startAndOpen(), sends with
 * send(), answers the post through the kit and calls settle() to have the completion delivered. It
 * then looks at the live list through the manager, or at the saved one through stored(). Time
 * stands under the test's control through advance(), so ages and gaps between messages are exact.
 */
#pragma once
// A fresh device with a fake clock, a mobile network (no rule downloads unless a test
// moves to Wi-Fi), the feedback kit reset with posts waiting for the test to answer, and
// a started feedback manager. Header-only.
#include <gtest/gtest.h>

#include <string>

#include "app/feedback/AutoFeedback.h"
#include "app/feedback/AutoTag.h"
#include "app/feedback/ZVFeedbackManager.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/kits/FeedbackKit.h"
#include "platform/net/ReachabilitySource.h"

class FeedbackTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        platform::ReachabilitySource::inject(platform::NetworkState::mobile(platform::DataNetworkLTE));
        platform::FeedbackKit::resetForTesting();
        // Without an automatic answer a post stays open until answerNextPost or answerPost, which
        // lets a test look at messages still being sent.
        platform::FeedbackKit::setAutoAnswer(std::nullopt);
        ZVFeedbackManager::resetForTesting();
        AppConfiguration::resetToDefaults();
    }
    void TearDown() override {
        // Queued completions run while the manager, the kit state and the fake clock are still in
        // place; the resets below take these away.
        platform::pumpUntilIdle();
        ZVFeedbackManager::resetForTesting();
        platform::FeedbackKit::resetForTesting();
        AppConfiguration::resetToDefaults();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }

    std::string documents(const std::string& name) const {
        return platform::Files::join(platform::Files::documentsDirectory(), name);
    }
    void writeRules(const std::string& replies, const std::string& tags) {
        EXPECT_TRUE(platform::Files::writeFileAtomically(documents(AutoFeedback::kConfigFileName), replies));
        EXPECT_TRUE(platform::Files::writeFileAtomically(documents(AutoTag::kConfigFileName), tags));
    }
    // Starts the manager and lets its first fetch finish; the page's view of it.
    std::shared_ptr<ZVFeedbackManager> startAndOpen() {
        ZVFeedbackManager::start();
        auto m = ZVFeedbackManager::shareManager();
        // The first fetch ends with the page closed and the list is dropped after it, so initData
        // has to load the conversation from the file.
        settle();
        m->initData();
        return m;
    }
    // The ASSERT leaves this helper only: when the pump does not become idle the test is marked
    // failed, but its body goes on.
    void settle() { ASSERT_TRUE(platform::pumpUntilIdle()); }
    void advance(double seconds) { clock_->advance(platform::Duration(seconds)); }
    // Sends a text; answers nothing yet.
    void send(const std::string& text, int* successes = nullptr, int* failures = nullptr) {
        (void)ZVFeedbackManager::shareManager()->postDataWithBlockWithSuccessBlockWithFailedBlock(
            {{"content", platform::Value(text)}, {"image_name", platform::Value("")}}, nullptr,
            [successes] {
                // The counter is held by pointer, so it must live until the post has been answered
                // and pumped.
                if (successes) ++*successes;
            },
            [failures] {
                if (failures) ++*failures;
            });  // answered through the blocks
    }
    static std::string lastPostedContent() {
        // "" also stands for "nothing posted"; a test that must tell the two apart checks posts()
        // itself.
        auto posts = platform::FeedbackKit::posts();
        return posts.empty() ? "" : posts.back().content["content"].stringValue();
    }
    // The stored conversation, read back from the file.
    std::vector<std::shared_ptr<UMFeedbackMessage>> stored() const {
        // Reading back needs the message class registered. The result holds new objects, separate
        // from the live list, so a test calls this again after each change; without a readable
        // file it is empty.
        UMFeedbackMessage::registerArchiveClass();
        std::vector<std::shared_ptr<UMFeedbackMessage>> out;
        auto v = platform::KeyedArchive::unarchiveFile(ZVFeedbackManager::getUMFeedbackPath());
        if (v)
            for (const auto& r : v->arrayValue())
                if (auto m = r.recordAs<UMFeedbackMessage>()) out.push_back(m);
        return out;
    }
    static std::vector<std::string> contents(const std::vector<std::shared_ptr<UMFeedbackMessage>>& list) {
        std::vector<std::string> out;
        for (const auto& m : list) out.push_back(m->content);
        return out;
    }

    // The same object is installed as the process clock, so advance() moves the time the manager
    // sees.
    std::shared_ptr<platform::FakeClock> clock_;
};
