/*
 * Exercises the shared settings record against a temporary device home that holds a small packaged
 * plist. The tests shape the saved file, the setters' input or the network, then read the outcome
 * back through the accessors, the files on disk, the notifications or the fake engine. The record
 * is one instance for the process and merges when it is first asked for, so a test that needs
 * particular saved values writes the file first and then calls restart to have it read.
 * Announcements and engine calls land in the fixture's own members, which the tests compare.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/database/AdvancedCalllog.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/foundation/settings/testing/FakeFreeCallEngineClient.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/ReachabilitySource.h"

using platform::Files;
using platform::Value;

// Prepares the packaged copy, one observer and the fake clients before a test body runs. Set-up
// does not ask for the shared record, so a body can still write the saved file ahead of the merge.
class AppSettingsModelTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        AppSettingsModel::resetForTesting();
        started_ = false;
        // The assignment is also the answer: a start records true and reports a running engine, in
        // place of the fake's default of false.
        engine_.start = [this] { return started_ = true; };
        engine_.stop = [this] { started_ = false; };
        engine_.switchChanged = [this] { ++voipSwitches_; };
        const std::string package = Files::join(home_, "package");
        platform::Device::setResourcesDirectory(package);
        writePlist(Files::join(package, "appSettingsData.plist"),
                   {{"DialTone", true}, {"ListOnClick", 0}, {"SmartEye", false}, {"NewKey", 7}});
        // With an empty name the observer hears more than one notification, so the callback sorts
        // by name: setting changes leave their key in order of arrival, refreshes are only
        // counted.
        observer_ = platform::NotificationCenter::defaultCenter().addObserver(
            nullptr, "", nullptr, [this](const platform::Notification& n) {
                if (n.name == N_SETTINGS_ITEM_CHANGED) changed_.push_back(n.userInfo.stringValue());
                if (n.name == N_REFRESH_IS_VOIP_ON) ++voipRefreshes_;
            });
    }
    // The observer's callback writes into this fixture, so it has to go before the fixture does; a
    // later post would otherwise reach destroyed members.
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserverToken(observer_);
        AppSettingsModel::resetForTesting();
        TempDeviceTest::TearDown();
    }
    // A failed ASSERT returns from this helper only; the calling test carries on.
    static void writePlist(const std::string& path, Value::Dictionary d) {
        ASSERT_TRUE(platform::PropertyList::writeFile(path, Value(std::move(d))));
    }
    // A restart: the saved file merged anew.
    static std::shared_ptr<AppSettingsModel> restart() {
        AppSettingsModel::resetForTesting();
        return AppSettingsModel::appSettings();
    }
    platform::NotificationCenter::Token observer_ = 0;
    std::vector<std::string> changed_;
    int voipRefreshes_ = 0;
    int voipSwitches_ = 0;
    bool started_ = false;
    // Declared last, so it is destroyed first, while the flag and counter its functions write to
    // still exist.
    FakeFreeCallEngineClient engine_;
};

TEST_F(AppSettingsModelTest, MergeKeepsSavedValuesAndAddsNewPackagedKeys) {
    // The saved copy has two of the four packaged keys: its DialTone false must beat the packaged
    // true, and the absent NewKey must come in as 7.
    writePlist(AppSettingsModel::getAppSettingsDataFileName(), {{"DialTone", false}, {"SmartEye", true}});
    auto settings = restart();
    EXPECT_FALSE(settings->dial_tone());
    EXPECT_TRUE(settings->smart_eye());
    EXPECT_EQ(Value(7), settings->settingValueForKey("NewKey"));
    auto onDisk = platform::PropertyList::readFile(AppSettingsModel::getAppSettingsDataFileName());
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(Value(7), (*onDisk)["NewKey"]);
    EXPECT_EQ(Value(false), (*onDisk)["DialTone"]);

    // A damaged saved copy merges as empty: the packaged defaults.
    EXPECT_TRUE(Files::writeFileAtomically(AppSettingsModel::getAppSettingsDataFileName(), std::string("garbage")));
    EXPECT_TRUE(restart()->dial_tone());
}

TEST_F(AppSettingsModelTest, FailedMergeWriteLeavesTheSavedFileWhole) {
    writePlist(AppSettingsModel::getAppSettingsDataFileName(), {{"DialTone", false}});
    const auto before = Files::readFile(AppSettingsModel::getAppSettingsDataFileName());
    // Writes past a few bytes fail, even for root.
    struct rlimit old {};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
    // Crossing the size limit raises SIGXFSZ, which ends the process by default; once ignored, the
    // write fails with an error that the merge can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    // Only the soft limit drops. The hard limit stays as it was, so the old value can be put back
    // without privileges.
    tiny.rlim_cur = 16;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &tiny));
    const bool wrote = AppSettingsModel::mergeApplicationSettings();
    // Limit and signal handling are process-wide, so both are restored before the checks, whose
    // own output to a file could otherwise be cut off.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(before, Files::readFile(AppSettingsModel::getAppSettingsDataFileName()));
}

// A saved ListOnClick of 1 or 3 must load as 0, while 2 stays 2, by accessor and by key alike.
// SecondaryLanguage differs: with 1 saved, the accessor gives 0 but the keyed read still gives 1.
TEST_F(AppSettingsModelTest, ValuesReadBackAfterARestart) {
    for (int click : {1, 3, 2}) {
        writePlist(AppSettingsModel::getAppSettingsDataFileName(), {{"ListOnClick", click}, {"SecondaryLanguage", 1}});
        auto settings = restart();
        EXPECT_EQ(click == 2 ? 2 : 0, settings->listClick()) << click;
        EXPECT_EQ(Value(click == 2 ? 2 : 0), settings->settingValueForKey("ListOnClick"));
        EXPECT_EQ(0, settings->secondary_language());
        EXPECT_EQ(Value(1), settings->settingValueForKey("SecondaryLanguage"));
    }
}

TEST_F(AppSettingsModelTest, SettersAnnounceRealChangesOnly) {
    auto settings = AppSettingsModel::appSettings();
    ASSERT_TRUE(settings->dial_tone());
    // The packaged value is already true, so this store changes nothing and must not be announced.
    settings->setSettingValueForKey(Value(true), "DialTone");
    EXPECT_TRUE(changed_.empty());
    settings->setSettingValueForKey(Value(false), "DialTone");
    settings->setIsShareToSina(true);
    EXPECT_EQ(std::vector<std::string>{"DialTone"}, changed_);
    EXPECT_TRUE(settings->isShareToSina());

    settings->setSettingValueForKey(Value(true), "SmartEye");
    auto advanced = platform::PropertyList::readFile(AdvancedCalllog::advancedSettingPath());
    ASSERT_TRUE(advanced);
    EXPECT_EQ(Value(true), (*advanced)["ADVANCED_SETTING_USE_NETWORK_SMART_EYE"]);

    // Gated settings.
    settings->setReminder_tone(true);
    // The gate acts on reading: the stored true is hidden while availability is off and shows up
    // below without being set again.
    EXPECT_EQ(Value(false), settings->settingValueForKey("ReminderTone"));
    settings->setAvailability(true);
    EXPECT_EQ(Value(true), settings->settingValueForKey("ReminderTone"));
    settings->setPopulate_photos(true);
    // The packaged plist has no value for synchronize_profiles and the test never turns it on, so
    // the photo setting reads as off despite the store.
    EXPECT_FALSE(settings->populate_photos());

    // Setters never save; saveToFile does.
    EXPECT_FALSE(restart()->reminder_tone());
    // The restart replaced the shared instance, so the pointer is fetched anew before setting and
    // saving.
    settings = AppSettingsModel::appSettings();
    settings->setAvailability(true);
    settings->setReminder_tone(true);
    ASSERT_TRUE(settings->saveToFile());
    // This holds only if availability was saved too, since its gate applies to the reloaded record
    // as well.
    EXPECT_TRUE(restart()->reminder_tone());

    EXPECT_EQ(std::nullopt, AppSettingsModel::actionName(4));
    EXPECT_EQ(std::nullopt, AppSettingsModel::actionName(-1));
    EXPECT_TRUE(AppSettingsModel::actionName(3).has_value());
}

TEST_F(AppSettingsModelTest, VoipSwitchGoesToDefaultsAndTheAppGroup) {
    auto settings = AppSettingsModel::appSettings();
    settings->setSettingValueForKey(Value(true), "IS_VOIP_ON");
    EXPECT_EQ(Value(true), settings->settingValueForKey("IS_VOIP_ON"));
    EXPECT_EQ(1, voipSwitches_);  // the configuration files are asked for anew
    auto group = platform::UserDefaults::suite(AppConfiguration::appGroupIdentifier());
    // The app group receives the text "1" or "0", not a boolean.
    EXPECT_EQ(Value("1"), group->objectForKey("isVoipOn"));
    EXPECT_EQ(0, voipRefreshes_);  // later, on the main loop
    ASSERT_TRUE(platform::pumpUntil([&] { return voipRefreshes_ == 1; }));
    // The free-call switch has its own notification and must not appear among the ordinary setting
    // changes.
    EXPECT_TRUE(changed_.empty());

    settings->setSettingValueForKey(Value(false), "IS_VOIP_ON");
    EXPECT_EQ(Value("0"), group->objectForKey("isVoipOn"));
    // A switch that was never stored reads as null, not as false.
    EXPECT_EQ(Value(), settings->settingValueForKey("inter_roaming"));
    settings->setSettingValueForKey(Value(true), "inter_roaming");
    EXPECT_EQ(Value(true), settings->settingValueForKey("inter_roaming"));
}

TEST_F(AppSettingsModelTest, CellDataOffStopsTheSipStackOnlyOffWifi) {
    auto settings = AppSettingsModel::appSettings();
    // Written straight to the defaults, past the record, so the record's own handling of this
    // switch does not run before the cases.
    UserDefaultsManager::setBoolValueForKey(true, "IS_VOIP_ON");
    struct Case {
        platform::NetworkState network;
        bool stillStarted;
    } cases[] = {{platform::NetworkState::wifi(), true},
                 {platform::NetworkState::mobile(platform::DataNetwork4G), false},
                 {platform::NetworkState::none(), false}};
    for (const auto& c : cases) {
        platform::ReachabilitySource::inject(c.network);
        settings->setSettingValueForKey(Value(true), "VOIP_ENABLE_CELL_DATA");
        // Turning cell data on must start the engine on all three networks, which also gives the
        // next step a running engine to stop.
        ASSERT_TRUE(started_);
        settings->setSettingValueForKey(Value(false), "VOIP_ENABLE_CELL_DATA");
        EXPECT_EQ(c.stillStarted, started_) << c.network.dataNetworkType;
    }
    // The injected network state would outlast this test, so the host's own state is put back.
    platform::ReachabilitySource::inject(platform::ReachabilitySource::hostState());
}
