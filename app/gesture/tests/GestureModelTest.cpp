/*
 * Follows the gesture switch through its three sides: the shared model, the stored setting and the
 * notification. The observer notes the announced value and, at that same moment, the stored one,
 * which makes the order of announcing and storing visible. Creating the model posts too, so the
 * observer is in place before a test first asks for it, and a test interested in later posts
 * clears the notes first.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/foundation/UserDefaultsManager.h"
#include "app/gesture/GestureModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TempDevice.h"

using platform::NotificationCenter;

class GestureModelTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        GestureModel::resetForTesting();
        token_ = NotificationCenter::defaultCenter().addObserver(
            nullptr, N_GESTURE_SETTING_CHNAGE, nullptr, [this](const platform::Notification& n) {
                posted_.push_back(n.userInfo.boolValue());
                // Read inside the callback on purpose: after the setter returns, the old value can
                // no longer be seen.
                storedAtPost_.push_back(UserDefaultsManager::boolValueForKey(IS_OPEN_GESTURE_RECOGNIZER.name));
            });
    }
    void TearDown() override {
        // The callback holds this fixture's address, so it has to go before the fixture does.
        NotificationCenter::defaultCenter().removeObserverToken(token_);
        GestureModel::resetForTesting();
        TempDeviceTest::TearDown();
    }
    NotificationCenter::Token token_ = 0;
    std::vector<bool> posted_;
    // Entry i belongs to the same notification as entry i of posted_.
    std::vector<bool> storedAtPost_;
};

TEST_F(GestureModelTest, CreationAnnouncesTheStoredSwitchOnceAndWritesItBack) {
    auto model = GestureModel::getShareInstance();
    EXPECT_FALSE(model->isOpenSwitchGesture());
    EXPECT_EQ(std::vector<bool>{false}, posted_);
    // Written back: the key now exists.
    EXPECT_FALSE(UserDefaultsManager::objectForKey(IS_OPEN_GESTURE_RECOGNIZER.name).isNull());
    // Asking again gives the same object and posts nothing more.
    EXPECT_EQ(model, GestureModel::getShareInstance());
    EXPECT_EQ(1u, posted_.size());

    // With the model dropped, the next request creates one afresh, this time from a stored true.
    GestureModel::resetForTesting();
    posted_.clear();
    UserDefaultsManager::setBoolValueForKey(true, IS_OPEN_GESTURE_RECOGNIZER.name);
    EXPECT_TRUE(GestureModel::getShareInstance()->isOpenSwitchGesture());
    EXPECT_EQ(std::vector<bool>{true}, posted_);
}

TEST_F(GestureModelTest, SetterAnnouncesFirstThenStoresOnDisk) {
    auto model = GestureModel::getShareInstance();
    posted_.clear();
    storedAtPost_.clear();
    model->setIsOpenSwitchGesture(true);
    EXPECT_EQ(std::vector<bool>{true}, posted_);
    // Observers hear true while the setting still reads false; one that reads the setting itself
    // would get the old value.
    EXPECT_EQ(std::vector<bool>{false}, storedAtPost_);
    EXPECT_TRUE(model->isOpenSwitchGesture());
    // On disk at once: a fresh read of the preferences sees it.
    platform::UserDefaults::resetAll();
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey(IS_OPEN_GESTURE_RECOGNIZER.name));

    model->setIsOpenSwitchGesture(false);
    EXPECT_FALSE(model->isOpenSwitchGesture());
}

TEST_F(GestureModelTest, GetterReadsTheSettingWhoeverWroteIt) {
    auto model = GestureModel::getShareInstance();
    // Written past the model, so the getter passes only if it reads the setting at the time of the
    // call.
    UserDefaultsManager::setBoolValueForKey(true, IS_OPEN_GESTURE_RECOGNIZER.name);
    EXPECT_TRUE(model->isOpenSwitchGesture());
    // A value of another kind counts as missing.
    UserDefaultsManager::setObjectForKey(platform::Value("maybe"), IS_OPEN_GESTURE_RECOGNIZER.name);
    EXPECT_FALSE(model->isOpenSwitchGesture());
}

TEST_F(GestureModelTest, FirstUseFromManyThreadsMakesOneModel) {
    // Sized before the threads start: each thread writes its own element and the vector does not
    // move, so no lock is needed.
    std::vector<std::shared_ptr<GestureModel>> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = GestureModel::getShareInstance(); });
    for (auto& t : threads) t.join();
    for (const auto& m : seen) EXPECT_EQ(seen[0], m);
    // Creation posts once, so a second model made in the race would show as a second entry.
    EXPECT_EQ(1u, posted_.size());
}
