/*
 * Exercises the presentation facade: toast lookups, network rules, sorting, statistics records,
 * page events and thread handling. A test collects toasts in set_ with addToast and hands the set
 * over with install, then changes history entries, the clock or the injected network and asks
 * again. Outcomes show up in returned toasts, in the history, in what the toasts recorded and in
 * what the fixture's delegates received. Steps within a test build on each other, because history,
 * clock and recorded calls carry over from one step to the next.
 */
#include "app/presentation/PresentationSystem.h"

#include <thread>

#include "PresentationFixture.h"
#include "app/presentation/DummyAction.h"
#include "app/presentation/ExtensionPointFeature.h"
#include "app/presentation/ExtensionStaticToast.h"
#include "app/presentation/GlobalStrategy.h"
#include "app/presentation/PresentEventCodes.h"
#include "app/presentation/PresentHistory.h"
#include "app/presentation/PresentStatisticUploader.h"
#include "app/presentation/Presentations.h"
#include "app/presentation/PushEventFeature.h"
#include "app/presentation/ToolbarToast.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Device.h"

using platform::Value;

namespace {

// A tool-bar toast that records its reports and the thread they came on.
class ReportingToast : public ToolbarToast {
public:
    void onToastShown() override { shownOnMain.push_back(platform::isMainThread()); }
    void addStatisticItem(int code) override { statistics.push_back(code); }
    std::vector<bool> shownOnMain;
    std::vector<int> statistics;
};

// An action that a page event concerns.
class PageAction : public DummyAction {
public:
    // Matches a one-element info whose entry is exactly this address, under code 6 or 7. Another
    // address or an empty Value does not match.
    bool meetActionAnd(int code, const Value& info) const override {
        return (code == 6 || code == 7) && info.size() == 1 && info.at(0).stringValue() == "https://x/a.html";
    }
};

}  // namespace

class PresentationSystemTest : public PresentationTest {
protected:
    // Builds a toast with a push-event feature and a plain action and appends it to set_, so the
    // call order is the initial set order. The facade learns of it through install. The emplace
    // does not overwrite, so a "fid" already in the feature argument would win over id.
    template <class T = ToolbarToast>
    std::shared_ptr<T> addToast(const std::string& id, Value::Dictionary feature = {}) {
        auto toast = std::make_shared<T>();
        feature.emplace("fid", id);
        toast->setFeatureAndId(std::make_shared<PushEventFeature>(Value(feature)));
        toast->setAction(std::make_shared<DummyAction>());
        set_->toasts.push_back(toast);
        return toast;
    }
    // Takes strategy values as strings, the form in which XML attributes arrive. The facade gets
    // set_ itself, so a later change to the strategy or a toast through set_ is seen without a
    // second install.
    void install(Value::Dictionary strategy = {}) {
        set_->globalStrategy = std::make_shared<GlobalStrategy>(Value(strategy));
        system_->setNewPresentations(set_);
    }
    // Callers write through the result at once, so they rely on a non-null entry for an id they
    // have just added.
    std::shared_ptr<PresentHistory> history(const std::string& id) {
        return system_->getHistoryManager()->getHistoryWithFeatureId(id);
    }
    std::shared_ptr<Presentations> set_ = std::make_shared<Presentations>();
};

TEST_F(PresentationSystemTest, WithoutALoadedSetLookupsAnswerNothing) {
    // The toast stays in set_ because install is not called, so the facade has nothing to search.
    addToast("1");
    EXPECT_FALSE(system_->getToolbarToast());
    EXPECT_FALSE(system_->getDummyToast());
    EXPECT_FALSE(system_->getExtensionStaticToastAndKeyName("extension_market"));
    EXPECT_FALSE(system_->getToastByFeatureId("1"));
    EXPECT_EQ(0, system_->getGuidePointNumber("help"));
    EXPECT_EQ(-1, system_->getGuidePointType("help"));
    // Without a history set the count is -1, which sets it apart from a real number of showings.
    system_->getHistoryManager()->setHistoriesWithHistories(nullptr);
    EXPECT_EQ(-1, system_->getPresentTimesWithToastId("1"));
    system_->webPageOpenedWithUrl("https://x/a.html");  // dropped
    EXPECT_TRUE(statistics_->records.empty());
}

TEST_F(PresentationSystemTest, ToolbarQuietPeriod) {
    addToast("1");
    install({{"toolbarQuietDays", "3"}});
    EXPECT_TRUE(system_->getToolbarToast());  // never taken away: quiet period over
    // Starts the quiet period now. Three days are 259200 seconds: after 259199 the toast is still
    // held back, and at exactly 259200 it is offered again.
    PresentHistoryManager::setLastToolbarPresentTime(now());
    clock_->advance(platform::Duration(3 * 86400 - 1));
    EXPECT_FALSE(system_->getToolbarToast());
    clock_->advance(platform::Duration(1));
    EXPECT_TRUE(system_->getToolbarToast());

    // The three days are already over here, so the refusal comes from -1 itself, which keeps
    // tool-bar toasts quiet without an end.
    set_->globalStrategy->toolbarQuietDays = -1;
    EXPECT_FALSE(system_->getToolbarToast());
    EXPECT_FALSE(system_->getToastConditions(PresentToastKind::Toolbar));
    EXPECT_TRUE(system_->getToastConditions(PresentToastKind::Dummy));  // only tool-bar toasts are quiet
}

TEST_F(PresentationSystemTest, LookupsSkipUnmetNetworkOtherKindsAndUnmatchedFeatures) {
    auto wifiOnly = addToast("wifi");
    // Code 1 accepts Wi-Fi alone, as the requirement table further down shows.
    wifiOnly->ensureNetwork = 1;
    addToast<ExtensionStaticToast>("ext");
    auto retired = addToast("retired");
    // A cleared history entry takes the toast out of the lookup. It stands before "open" in the
    // set, so getting "open" on mobile proves that it was passed over.
    history("retired")->isClear = true;
    auto open = addToast("open");
    install();

    platform::ReachabilitySource::inject(platform::NetworkState::mobile(platform::DataNetworkLTE));
    EXPECT_EQ(open, system_->getToolbarToast());
    platform::ReachabilitySource::inject(platform::NetworkState::wifi());
    // Both wifiOnly and open qualify now, and the one added first is returned.
    EXPECT_EQ(wifiOnly, system_->getToolbarToast());

    auto list = system_->getExtensionStaticToastAndKeyName("extension_market");
    ASSERT_TRUE(list);
    ASSERT_EQ(1u, list->size());
    EXPECT_EQ("ext", list->front()->toastId);
}

TEST_F(PresentationSystemTest, ExtensionToastsServeTheirPointAndPushEventsServeEvery) {
    // Built by hand because addToast gives a push-event feature, while this toast must be bound to
    // one extension point.
    auto own = std::make_shared<ExtensionStaticToast>();
    own->setFeatureAndId(std::make_shared<ExtensionPointFeature>(
        Value(Value::Dictionary{{"fid", "e"}, {"extensionPoint", "extension_market"}})));
    own->setAction(std::make_shared<DummyAction>());
    set_->toasts.push_back(own);
    addToast<ExtensionStaticToast>("p");
    install();
    // The market point gets both toasts. The message box gets just "p", since "e" names a
    // different point.
    EXPECT_EQ(2u, system_->getExtensionStaticToastAndKeyName("extension_market")->size());
    auto box = system_->getExtensionStaticToastAndKeyName("extension_message_box");
    ASSERT_EQ(1u, box->size());
    EXPECT_EQ("p", box->front()->toastId);
}

TEST_F(PresentationSystemTest, NetworkStateAndRequirementTables) {
    // 2G and LTE both count as mobile. Being reachable is not enough: with data network type 6 or
    // -1 neither flag is set.
    struct Probe {
        platform::NetworkState state;
        bool wifi, mobile;
    } probes[] = {
        {platform::NetworkState::none(), false, false},
        {platform::NetworkState::mobile(platform::DataNetwork2G), false, true},
        {platform::NetworkState::mobile(platform::DataNetworkLTE), false, true},
        {platform::NetworkState::wifi(), true, false},
        {platform::NetworkState{platform::reachability_flags::Reachable, 6}, false, false},
        {platform::NetworkState{platform::reachability_flags::Reachable, -1}, false, false},
    };
    for (const auto& p : probes) {
        platform::ReachabilitySource::inject(p.state);
        NetworkState s = system_->getNetworkState();
        EXPECT_EQ(p.wifi, s.wifiConnected) << p.state.dataNetworkType;
        EXPECT_EQ(p.mobile, s.mobileConnected) << p.state.dataNetworkType;
    }
    // Columns are the expected answers with no connection, mobile alone and Wi-Fi alone. Code 4
    // accepts even no connection, 3 needs either kind, 1 needs Wi-Fi and 2 needs mobile. Codes 0
    // and 5 are refused in the three states.
    struct Need {
        int code;
        bool none, mobile, wifi;
    } needs[] = {{4, true, true, true},   {3, false, true, true},   {1, false, false, true},
                 {2, false, true, false}, {0, false, false, false}, {5, false, false, false}};
    // The flags are passed as Wi-Fi first, then mobile. The injected network state plays no part
    // in these calls.
    for (const auto& n : needs) {
        EXPECT_EQ(n.none, PresentationSystem::meetNetworkWithWifiMobileIfNeeded(false, false, n.code)) << n.code;
        EXPECT_EQ(n.mobile, PresentationSystem::meetNetworkWithWifiMobileIfNeeded(false, true, n.code)) << n.code;
        EXPECT_EQ(n.wifi, PresentationSystem::meetNetworkWithWifiMobileIfNeeded(true, false, n.code)) << n.code;
    }
}

TEST_F(PresentationSystemTest, SortPutsPriorityFirstThenUnclicked) {
    addToast("normal-clicked", {{"priority", "normal"}});
    addToast("high", {{"priority", "high"}});
    addToast("normal", {{"priority", "normal"}});
    addToast("realtime-clicked", {{"priority", "realtime"}});
    addToast("normal-2");
    // The flags must be set before sort(), which reads them while ordering. Priority outweighs a
    // click, so "realtime-clicked" still leads, while "normal-clicked" falls behind its unclicked
    // equals.
    history("normal-clicked")->isClicked = true;
    history("realtime-clicked")->isClicked = true;
    set_->sort();
    std::vector<std::string> order;
    for (const auto& t : set_->toasts) order.push_back(t->toastId);
    // A toast without a priority counts as normal, so "normal-2" ties with "normal" and the two
    // keep the order in which they were added.
    EXPECT_EQ((std::vector<std::string>{"realtime-clicked", "high", "normal", "normal-2", "normal-clicked"}), order);
}

TEST_F(PresentationSystemTest, StatisticsRecordStopsAtTheFirstMissingValue) {
    using R = Value::Dictionary;
    // Fields are filled in the order id, timestamp, type, sub-type. A missing type therefore also
    // drops the given "TOASTCLOSED", and a missing id leaves the record empty although a timestamp
    // and a type were passed.
    EXPECT_EQ((R{{"feature_id", "1"}, {"timestamp", 5}, {"type", "DISMISS"}, {"sub_type", "TOASTCLOSED"}}),
              PresentStatisticUploader::recordOf("1", 5, "DISMISS", "TOASTCLOSED"));
    EXPECT_EQ((R{{"feature_id", "1"}, {"timestamp", 5}, {"type", "SHOW"}}),
              PresentStatisticUploader::recordOf("1", 5, "SHOW", std::nullopt));
    EXPECT_EQ((R{{"feature_id", "1"}, {"timestamp", 5}}),
              PresentStatisticUploader::recordOf("1", 5, std::nullopt, "TOASTCLOSED"));
    EXPECT_EQ((R{}), PresentStatisticUploader::recordOf(std::nullopt, 5, "SHOW", "X"));

    PresentStatisticUploader::saveFeatureTimestampTypeSubType("1", 5, "CLICK", std::nullopt);
    ASSERT_EQ(1u, statistics_->records.size());
    EXPECT_EQ("path_pelham_ios__", statistics_->paths[0]);
    statistics_.reset();  // the host went away: nothing, no crash
    PresentStatisticUploader::saveFeatureTimestampTypeSubType("1", 5, "CLICK", std::nullopt);

    EXPECT_EQ(std::optional<std::string>("TOASTDCLEANED"), PresentStatisticUploader::getSubType(11));
    EXPECT_EQ(std::optional<std::string>("PAGELOADED"), PresentStatisticUploader::getSubType(6));
    // Code 5 has no sub-type name, so the caller gets nullopt and not an empty string.
    EXPECT_EQ(std::nullopt, PresentStatisticUploader::getSubType(5));
}

TEST_F(PresentationSystemTest, PageEventsCloseAShowingToastThatAcknowledgesThem) {
    auto toast = addToast<ReportingToast>("w");
    auto action = std::make_shared<PageAction>();
    // webPageOpenedWithUrl sends code 6, which is kPageLoaded, and webPageLoadedWithUrl sends 7.
    // The toast thus acknowledges the "opened" call, not the "loaded" one, despite the names.
    action->cleanAcknowledge = present_event::kPageLoaded;
    toast->setAction(action);
    install();

    system_->webPageOpenedWithUrl("https://x/a.html");  // not showing: statistic only
    EXPECT_EQ((std::vector<int>{6}), toast->statistics);
    EXPECT_TRUE(driver_->closes.empty());

    // Closing needs a showing toast as well as a matching acknowledgement; the statistic above was
    // recorded without either.
    history("w")->isShown = true;
    system_->webPageLoadedWithUrl("https://x/a.html");  // 7 is not its acknowledgement
    EXPECT_TRUE(driver_->closes.empty());
    // The clean type follows the last event code even when that event closed nothing.
    EXPECT_EQ(7, system_->getCleanType());
    system_->webPageOpenedWithUrl("https://x/a.html");
    EXPECT_EQ((std::vector<std::string>{"w"}), driver_->closes);
    system_->webPageOpenedWithUrl("https://x/b.html");
    // The other address adds no statistic, so the list stays at 6, 7, 6.
    EXPECT_EQ(3u, toast->statistics.size());

    // The close event reaches toasts whose clear rule has the close bit.
    toast->clearRule = 2;
    // The empty info does not match PageAction, so the second "w" comes from the clear rule and
    // not from the action.
    system_->actionPerformedAnd(present_event::kClose, Value());
    EXPECT_EQ((std::vector<std::string>{"w", "w"}), driver_->closes);
}

TEST_F(PresentationSystemTest, LocaleIsLanguageAndCountryInLowerCase) {
    EXPECT_EQ("zh-cn", system_->getLocale());
    // The script part in the middle is dropped and the underscore becomes a hyphen: "zh_Hans_CN"
    // gives "zh-cn".
    platform::Device::setLocaleIdentifier("zh_Hans_CN");
    EXPECT_EQ("zh-cn", system_->getLocale());
    platform::Device::setLocaleIdentifier("en_US");
    EXPECT_EQ("en-us", system_->getLocale());
}

TEST_F(PresentationSystemTest, HostValuesAndTheirDefaults) {
    EXPECT_EQ("presentation_ios.xml", system_->configFileName());
    // Searching backwards from position 0 returns 0 just when the address starts with this prefix.
    EXPECT_EQ(0u, system_->getServer().rfind("https://", 0));
    PresentationSystem::setBuiltInServerAddress("https://127.0.0.1:9");
    EXPECT_EQ("https://127.0.0.1:9", system_->getServer());
    // The setter is static and not tied to system_, so the loopback address is replaced before the
    // test ends.
    PresentationSystem::setBuiltInServerAddress("https://pelham.invalid");
    driver_.reset();  // held weakly
    EXPECT_EQ("", system_->storagePath());
}

TEST_F(PresentationSystemTest, ReportsFromAWorkerRunOnTheMainQueueAndLookupsThereAnswerNothing) {
    auto toast = addToast<ReportingToast>("r");
    install();
    // Starts non-null, so an empty pointer after the join shows that the worker's lookup really
    // answered nothing.
    std::shared_ptr<PresentToast> fromWorker = toast;
    std::thread worker([&] {
        system_->shown("r");
        fromWorker = system_->getToolbarToast();
    });
    // The join orders the worker's write to fromWorker before the read below. The report is still
    // waiting, because nothing has pumped the main queue yet.
    worker.join();
    EXPECT_TRUE(toast->shownOnMain.empty());
    EXPECT_FALSE(fromWorker);
    ASSERT_TRUE(platform::pumpUntil([&] { return !toast->shownOnMain.empty(); }));
    EXPECT_EQ((std::vector<bool>{true}), toast->shownOnMain);
    // The same lookup succeeds on the main thread, so the worker's empty answer was due to its
    // thread and not to the toast.
    EXPECT_EQ(toast, system_->getToolbarToast());
}

TEST_F(PresentationSystemTest, ToastQueriesReadTheHistory) {
    addToast("t");
    install();
    // "Exist" means showing: an installed toast answers false until its history entry is marked as
    // shown.
    EXPECT_FALSE(system_->isToastExistWithToastId("t"));
    history("t")->isShown = true;
    history("t")->alreadyPresentTimes = 2;
    history("t")->imagePath = "t.png";
    EXPECT_TRUE(system_->isToastExistWithToastId("t"));
    EXPECT_FALSE(system_->isToastExistWithToastId("other"));
    EXPECT_EQ(2, system_->getPresentTimesWithToastId("t"));
    EXPECT_EQ(std::optional<std::string>("t.png"), system_->getPresentImagePath("t"));
    EXPECT_EQ(std::nullopt, system_->getDownloadFilePath("t"));
    // Sets the clear flag in memory. The missing histories file shows that the call does not write
    // it to disk.
    system_->setNotShowAgainWithToastIdAnd("t", true);
    EXPECT_TRUE(history("t")->isClear);
    EXPECT_FALSE(platform::Files::exists(system_->getHistoryManager()->historiesStoragePath()));  // not saved

    // Looking up by id still finds the toast after it was cleared. The exception sets the clean
    // type to -1 and asks the driver to close it.
    system_->clickException(system_->getToastByFeatureId("t"));
    EXPECT_EQ(-1, system_->getCleanType());
    EXPECT_EQ((std::vector<std::string>{"t"}), driver_->closes);
}
