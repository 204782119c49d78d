/*
 * Checks the settings file that AdvancedCalllog keeps as a property list. The tests change it
 * through addAdvancedSettingForKey and prepare, then read it back through stored(), which parses
 * the file itself, so the comparisons are about what reached the disk. Where a test must know
 * whether a write took place, it compares inode numbers rather than contents.
 */
#include <sys/stat.h>

#include <functional>
#include <thread>
#include <vector>

#include "app/foundation/database/AdvancedCalllog.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/testing/TempDevice.h"

using platform::Files;
using platform::PropertyList;
using platform::Value;

namespace {

using AdvancedCalllogTest = TempDeviceTest;

// When the file gives no property list, a default Value takes its place, so a comparison fails as
// an ordinary expectation.
Value stored() { return PropertyList::readFile(AdvancedCalllog::advancedSettingPath()).value_or(Value()); }

TEST_F(AdvancedCalllogTest, SettingsAreMergedIntoTheSharedFile) {
    AdvancedCalllog::addAdvancedSettingForKey(Value("46001"), "sim");
    AdvancedCalllog::addAdvancedSettingForKey(Value(1), "smart_eye");
    // A null value adds no key: the dictionary compared next holds just the two earlier entries.
    AdvancedCalllog::addAdvancedSettingForKey(Value(), "ignored");
    EXPECT_EQ(stored(), Value(Value::Dictionary{{"sim", "46001"}, {"smart_eye", 1}}));

    // A damaged file reads as an empty dictionary.
    ASSERT_TRUE(Files::writeFileAtomically(AdvancedCalllog::advancedSettingPath(), std::string("not a plist")));
    // The write still succeeds over the damaged file, and the keys stored before the damage are
    // gone.
    AdvancedCalllog::addAdvancedSettingForKey(Value("x"), "k");
    EXPECT_EQ(stored(), Value(Value::Dictionary{{"k", "x"}}));
}

TEST_F(AdvancedCalllogTest, FixedAnswersAndTheLaunchSettings) {
    EXPECT_FALSE(AdvancedCalllog::isAccessCallDB());
    EXPECT_TRUE(AdvancedCalllog::isShowLogsType());
    EXPECT_EQ(-1, AdvancedCalllog::getAdvancedTweakVersion());
    EXPECT_FALSE(AdvancedCalllog::canHaveTweak());
    EXPECT_EQ(Files::join(Files::documentsDirectory(), "data.sqlite"), AdvancedCalllog::getZVDialerDBPath());

    // Stored as false first, so the true expected below has to come from the launch calls.
    AdvancedCalllog::addAdvancedSettingForKey(Value(false), "ADVANCED_SETTING_USE_NETWORK_SMART_EYE");
    AdvancedCalllog::prepare();
    AdvancedCalllog::reportVersion();
    EXPECT_EQ(stored(), Value(Value::Dictionary{{"ADVANCED_SETTING_LATEST_TWEAK_VERSION", "4580"},
                                                {"ADVANCED_SETTING_USE_NETWORK_SMART_EYE", true}}));
}

TEST_F(AdvancedCalllogTest, ALaunchOverTheSameSettingsLeavesTheFileAsItIs) {
    // Gives 0 when the file cannot be examined, so the missing-file case compares 0 with the inode
    // of the file that prepare creates.
    auto inode = [] {
        struct stat st {};
        return ::stat(AdvancedCalllog::advancedSettingPath().c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    AdvancedCalllog::prepare();
    const Value first = stored();
    const ino_t written = inode();
    ASSERT_NE(ino_t(0), written);
    // Every write replaces the file (a new inode); the same values again write nothing.
    AdvancedCalllog::prepare();
    AdvancedCalllog::addAdvancedSettingForKey(Value(true), "ADVANCED_SETTING_USE_NETWORK_SMART_EYE");
    EXPECT_EQ(written, inode());
    EXPECT_EQ(first, stored());
    // What the file holds before the next launch: prepare writes only when it changes it.
    struct Case {
        const char* what;
        std::function<void()> before;
        bool written;
    };
    const std::vector<Case> cases = {
        {"switch turned off",
         [] { AdvancedCalllog::addAdvancedSettingForKey(Value(false), "ADVANCED_SETTING_USE_NETWORK_SMART_EYE"); },
         true},
        {"damaged file",
         [] { ASSERT_TRUE(Files::writeFileAtomically(AdvancedCalllog::advancedSettingPath(), std::string("x"))); },
         true},
        {"missing file", [] { ASSERT_TRUE(Files::remove(AdvancedCalllog::advancedSettingPath())); }, true},
        {"another key", [] { AdvancedCalllog::addAdvancedSettingForKey(Value("46001"), "sim"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        // Taken after the case's own change, since that may replace the file too; this way only a
        // write by prepare counts.
        const ino_t before = inode();
        AdvancedCalllog::prepare();
        EXPECT_EQ(c.written, before != inode());
        EXPECT_EQ("4580", stored()["ADVANCED_SETTING_LATEST_TWEAK_VERSION"].stringValue());
        EXPECT_EQ(Value(true), stored()["ADVANCED_SETTING_USE_NETWORK_SMART_EYE"]);
    }
    // Stored by the last case, so it shows that prepare keeps a key it does not set itself.
    EXPECT_EQ("46001", stored()["sim"].stringValue());
}

// Eight threads merge different keys into one file. If two merges could start from the same old
// contents, the later write would drop the other's key and the size would fall below 8.
TEST_F(AdvancedCalllogTest, WritersOnManyThreadsLoseNoKey) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] { AdvancedCalllog::addAdvancedSettingForKey(Value(t), "key" + std::to_string(t)); });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(8u, stored().size());
}

}  // namespace
