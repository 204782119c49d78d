#include <thread>

#include "app/foundation/database/AdvancedCalllog.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/testing/TempDevice.h"

using platform::Files;
using platform::PropertyList;
using platform::Value;

namespace {

using AdvancedCalllogTest = TempDeviceTest;

Value stored() { return PropertyList::readFile(AdvancedCalllog::advancedSettingPath()).value_or(Value()); }

TEST_F(AdvancedCalllogTest, SettingsAreMergedIntoTheSharedFile) {
    AdvancedCalllog::addAdvancedSettingForKey(Value("46001"), "sim");
    AdvancedCalllog::addAdvancedSettingForKey(Value(1), "smart_eye");
    AdvancedCalllog::addAdvancedSettingForKey(Value(), "ignored");
    EXPECT_EQ(stored(), Value(Value::Dictionary{{"sim", "46001"}, {"smart_eye", 1}}));

    // A damaged file reads as an empty dictionary.
    ASSERT_TRUE(Files::writeFileAtomically(AdvancedCalllog::advancedSettingPath(), std::string("not a plist")));
    AdvancedCalllog::addAdvancedSettingForKey(Value("x"), "k");
    EXPECT_EQ(stored(), Value(Value::Dictionary{{"k", "x"}}));

    EXPECT_FALSE(AdvancedCalllog::isAccessCallDB());
    EXPECT_FALSE(AdvancedCalllog::synCalllog());
}

TEST_F(AdvancedCalllogTest, WritersOnManyThreadsLoseNoKey) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] { AdvancedCalllog::addAdvancedSettingForKey(Value(t), "key" + std::to_string(t)); });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(8u, stored().size());
}

}  // namespace
