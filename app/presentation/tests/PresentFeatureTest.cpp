/*
 * Pins down when a feature may be shown: hour and date windows, version bounds, prompt limits, the
 * state of its history, host settings and the extension point. A test builds a feature from a
 * dictionary of strings, sets the clock, the host's answers or the history record, and calls match
 * with an extension key or null. Features from the helper carry the id 42, so they and history()
 * work on the same record, and a change made there affects the next match.
 */
#include "app/presentation/PresentFeature.h"

#include "PresentationFixture.h"
#include "app/presentation/ExtensionPointFeature.h"
#include "app/presentation/PresentHistory.h"
#include "app/presentation/PushEventFeature.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/PropertyList.h"

using platform::Value;

class PresentFeatureTest : public PresentationTest {
protected:
    // A push event puts no condition on the extension key, so match(nullptr) tests just the
    // attributes given. emplace adds the id only when the dictionary has no fid yet, and the
    // caller's dictionary stays unchanged because it is passed by value.
    std::shared_ptr<PresentFeature> feature(Value::Dictionary d) {
        d.emplace("fid", "42");
        return std::make_shared<PushEventFeature>(Value(d));
    }
    std::shared_ptr<PresentHistory> history() { return system_->getHistoryManager()->getHistoryWithFeatureId("42"); }
    // Writes an Info.plist with the version and only then points the device at its folder, so the
    // version is read from a file that is already there.
    void setVersion(const std::string& version) {
        const std::string package = home_ + "/package";
        platform::Files::createDirectories(package);
        EXPECT_TRUE(platform::PropertyList::writeFile(
            package + "/Info.plist", Value(Value::Dictionary{{"CFBundleShortVersionString", version}})));
        platform::Device::setResourcesDirectory(package);
    }
};

TEST_F(PresentFeatureTest, HourWindowIsHalfOpenAndNeverWraps) {
    // With 8 to 22, 8:00:00 and 21:59:59 match but 22:00:00 does not. A window from 22 to 6 is not
    // taken to cross midnight: 23:30 and 3:00 both fail, so it matches at no hour.
    auto day = feature({{"startHour", "8"}, {"endHour", "22"}});
    auto night = feature({{"startHour", "22"}, {"endHour", "6"}});
    struct Case {
        int hour, minute, second;
        bool day;
    } cases[] = {{7, 59, 59, false}, {8, 0, 0, true},    {21, 59, 59, true},
                 {22, 0, 0, false},  {23, 30, 0, false}, {3, 0, 0, false}};
    for (const auto& c : cases) {
        setLocalTime(2015, 6, 30, c.hour, c.minute, c.second);
        EXPECT_EQ(c.day, day->match(nullptr)) << c.hour << ":" << c.minute << ":" << c.second;
        EXPECT_FALSE(night->match(nullptr)) << c.hour;
    }
    // The night window is said once, when the feature is read.
    EXPECT_EQ(1, std::count_if(log_.begin(), log_.end(), [](const std::string& l) {
                  return l.find("startHour 22 is above endHour 6") != l.npos;
              }));
}

TEST_F(PresentFeatureTest, DateWindowIncludesTheExpiryInstant) {
    // An hour in the text stands for its first instant, so expiry at 18 still matches at 18:00:00
    // and fails at 18:00:01. This differs from the hour window, whose end is excluded.
    auto f = feature({{"startDate", "2015-06-01-08"}, {"expiredDate", "2015-06-30-18"}});
    struct Case {
        int month, day, hour, minute, second;
        bool match;
    } cases[] = {{6, 1, 7, 59, 59, false}, {6, 1, 8, 0, 0, true}, {6, 30, 18, 0, 0, true}, {6, 30, 18, 0, 1, false}};
    for (const auto& c : cases) {
        setLocalTime(2015, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(c.match, f->match(nullptr)) << c.month << "-" << c.day << " " << c.hour << ":" << c.second;
    }
}

TEST_F(PresentFeatureTest, DateThatDoesNotFitReadsAsLongPastAndIsLogged) {
    // Text that does not fit reads as 0. As an expiry that is long over, so the feature fails; as
    // a start it has long passed, so the feature matches. One log line for each makes two.
    auto expired = feature({{"expiredDate", "2015/06/30"}});
    auto started = feature({{"startDate", "soon"}});
    EXPECT_EQ(0, expired->expiredDate);
    EXPECT_FALSE(expired->match(nullptr));
    EXPECT_TRUE(started->match(nullptr));
    EXPECT_EQ(2, std::count_if(log_.begin(), log_.end(),
                               [](const std::string& l) { return l.find("does not fit yyyy-MM-dd-HH") != l.npos; }));
}

TEST_F(PresentFeatureTest, VersionBoundsCompareNumerically) {
    setVersion("5.2.2.2");
    struct Case {
        std::optional<std::string> start, end;
        bool match;
    } cases[] = {
        {std::nullopt, "5.2.2", false}, {"5.2.10", std::nullopt, false}, {"5.2.2", "5.2.10", true},
        {"5.2.2.2", "5.2.2.2", true},   {"5.2.9", std::nullopt, false},  {std::nullopt, "5.10", true},
    };
    for (const auto& c : cases) {
        Value::Dictionary d;
        // A bound is added only when the row has one, since a missing key means that this side is
        // open.
        if (c.start) d["startSelfVersion"] = *c.start;
        if (c.end) d["endSelfVersion"] = *c.end;
        EXPECT_EQ(c.match, feature(d)->match(nullptr)) << c.start.value_or("-") << " " << c.end.value_or("-");
    }
}

TEST_F(PresentFeatureTest, PromptIntervalMustBeExceeded) {
    // The interval is in days, so 0.5 is 43200 s; exactly that long is refused and one second more
    // is enough. promptTimes of -1 lifts the limit on showings, so the three already counted do
    // not decide the result.
    auto f = feature({{"promptTimes", "-1"}, {"promptInterval", "0.5"}});
    history()->alreadyPresentTimes = 3;
    history()->lastPresentTimtStamp = now();
    clock_->advance(platform::Duration(43200));
    EXPECT_FALSE(f->match(nullptr));
    clock_->advance(platform::Duration(1));
    EXPECT_TRUE(f->match(nullptr));
}

TEST_F(PresentFeatureTest, OnlyAnIdMatchesOnce) {
    // Without promptTimes one showing is the limit. Ten days later it still fails, so the count
    // holds it back and not a waiting time.
    auto f = feature({});
    EXPECT_TRUE(f->match(nullptr));
    history()->alreadyPresentTimes = 1;
    history()->lastPresentTimtStamp = now();
    clock_->advance(platform::Duration(10 * 86400));
    EXPECT_FALSE(f->match(nullptr));
}

TEST_F(PresentFeatureTest, NoHistoryOrARetiredOneNeverMatches) {
    auto f = feature({});
    history()->isClear = true;
    EXPECT_FALSE(f->match(nullptr));
    // Taking the store away leaves no record to find, and a feature without a record must not
    // match.
    system_->getHistoryManager()->setHistoriesWithHistories(nullptr);
    EXPECT_FALSE(f->match(nullptr));
    auto noId = std::make_shared<PushEventFeature>(Value(Value::Dictionary{}));
    // A new store goes in first, so the failure below is due to the missing id and not to the
    // missing store.
    system_->getHistoryManager()->setHistoriesWithHistories(std::make_shared<Histories>());
    EXPECT_FALSE(noId->match(nullptr));
}

TEST_F(PresentFeatureTest, InitialPromptDaysCountFromTheInstallTime) {
    auto f = feature({{"initialPromptDays", "2"}});
    // Puts the install 172799 s back, one second short of two days. The advance by one second
    // reaches 172800 s, which is already enough.
    info_->installTime = now() - 2 * 86400 + 1;
    EXPECT_FALSE(f->match(nullptr));
    clock_->advance(platform::Duration(1));
    EXPECT_TRUE(f->match(nullptr));
}

TEST_F(PresentFeatureTest, DependencySettings) {
    // The host's answer is compared with the wanted value, and a missing value means true. "BOOL"
    // with "0" matches a false setting, so the type is read without regard to case; "yes" also
    // counts as true.
    struct Case {
        const char* type;
        std::optional<std::string> value;
        bool hostBool;
        bool match;
    } cases[] = {
        {"bool", std::nullopt, true, true}, {"bool", std::nullopt, false, false}, {"BOOL", "0", false, true},
        {"boolean", "0", true, false},      {"bool", "yes", true, true},
    };
    for (const auto& c : cases) {
        Value::Dictionary d{{"dependencySettingKey", "k"}, {"dependencySettingType", c.type}};
        if (c.value) d["dependencySettingValue"] = *c.value;
        info_->bools["k"] = c.hostBool;
        EXPECT_EQ(c.match, feature(d)->match(nullptr)) << c.type << " " << c.value.value_or("-") << " " << c.hostBool;
    }
    // A string setting has no default to compare with: without dependencySettingValue it fails,
    // where a bool would expect true.
    info_->strings["s"] = "on";
    EXPECT_TRUE(
        feature({{"dependencySettingKey", "s"}, {"dependencySettingType", "string"}, {"dependencySettingValue", "on"}})
            ->match(nullptr));
    EXPECT_FALSE(feature({{"dependencySettingKey", "s"}, {"dependencySettingType", "string"}})->match(nullptr));
    info_->ints["i"] = 7;
    EXPECT_TRUE(
        feature({{"dependencySettingKey", "i"}, {"dependencySettingType", "int"}, {"dependencySettingValue", "7"}})
            ->match(nullptr));
    // A key without its type checks nothing.
    info_->bools["k"] = false;
    EXPECT_TRUE(feature({{"dependencySettingKey", "k"}})->match(nullptr));
}

TEST_F(PresentFeatureTest, PriorityWords) {
    // Words are read without regard to case, and an unknown one such as "urgent" falls back to
    // Normal.
    EXPECT_EQ(PresentFeature::High, feature({{"priority", "HIGH"}})->priority);
    EXPECT_EQ(PresentFeature::Realtime, feature({{"priority", "realtime"}})->priority);
    EXPECT_EQ(PresentFeature::Normal, feature({{"priority", "urgent"}})->priority);
}

TEST_F(PresentFeatureTest, ExtensionPointNeedsItsKeyAndTheHostsWord) {
    // This kind matches only its own key, so null and a different key both fail.
    auto plain = std::make_shared<ExtensionPointFeature>(
        Value(Value::Dictionary{{"fid", "42"}, {"extensionPoint", "extension_market"}}));
    const std::string market = "extension_market", box = "extension_message_box";
    EXPECT_FALSE(plain->match(nullptr));
    EXPECT_FALSE(plain->match(&box));
    EXPECT_TRUE(plain->match(&market));
    EXPECT_TRUE(feature({})->match(&market));  // a push event serves every key

    // With conditions present, the right key is not enough: the host is asked and its answer
    // decides. It is given both the key and the condition text, as the last check shows.
    auto conditional = std::make_shared<ExtensionPointFeature>(Value(
        Value::Dictionary{{"fid", "42"}, {"extensionPoint", "extension_market"}, {"extensionConditions", "vip"}}));
    EXPECT_FALSE(conditional->match(&market));
    info_->extendAnswer = true;
    EXPECT_TRUE(conditional->match(&market));
    EXPECT_EQ("extension_market|vip", info_->extendAsked.back());
}
