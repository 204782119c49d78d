/*
 * Exercises the manager that joins the presentation system to the app: its start-up load, the
 * settings it lets actions write, its answers about the host, call-back numbers and the confirm
 * dialog. The fixture resets the manager before each test and counts the
 * N_PELHAM_LOAD_CONFIG_SUCCESS posts, noting those made off the main thread. Start-up tests call
 * initPelham and pump the run loop until isReady. The others skip that load and, where a
 * presentation system is needed, attach system_ with adoptFacadeForTesting.
 */
#include "app/presentation/PelhamManager.h"

#include "RecordingReports.h"
#include "RulesFixture.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/presentation/DummyToast.h"
#include "app/presentation/PresentAction.h"
#include "app/presentation/PushEventFeature.h"
#include "app/presentation/ToolbarToast.h"
#include "app/presentation/testing/FakePresentationClient.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/EventInjector.h"

using platform::Files;
using UDM = UserDefaultsManager;

class PelhamManagerTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        PelhamManager::resetForTesting();
        platform::NotificationCenter::defaultCenter().addObserver(this, N_PELHAM_LOAD_CONFIG_SUCCESS, nullptr,
                                                                  [this](const platform::Notification&) {
                                                                      ++posts_;
                                                                      if (!platform::isMainThread()) ++offMain_;
                                                                  });
    }
    void TearDown() override {
        // The observer captures this, so it must be gone before the fixture is destroyed.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        RulesTest::TearDown();
    }
    std::string workingCopy() const { return Files::join(Files::documentsDirectory(), "presentation_ios.xml"); }
    template <class Kind>
    std::shared_ptr<RecordingToast<Kind>> install(const std::string& id) {
        return installRecordingToast<Kind>(*system_, id, reports_);
    }

    std::shared_ptr<Reports> reports_ = std::make_shared<Reports>();
    int posts_ = 0, offMain_ = 0;
    FakePresentationClient presentation_;
};

// The stale working copy is replaced because no copy has been recorded yet. initPelham copies
// before it returns and stores false under PELHAM_SHOULD_COPY_LOCAL_FILE, while the load itself
// finishes later, which is why isReady is still false at first.
TEST_F(PelhamManagerTest, FirstStartCopiesThePackagedFileOnceAndTellsThePages) {
    EXPECT_EQ(nullptr, PelhamManager::sharedPSInstance());
    Files::createDirectories(Files::documentsDirectory());
    EXPECT_TRUE(Files::writeFileAtomically(workingCopy(), std::string("stale")));

    // No network: no remote load follows the local one.
    platform::ReachabilitySource::inject(platform::NetworkState::none());
    PelhamManager::sharedInstance()->initPelham(false);
    EXPECT_EQ(system_, PelhamManager::sharedPSInstance());
    EXPECT_EQ(Files::readTextFile(Files::pathForResource("presentation_ios.xml")), Files::readTextFile(workingCopy()));
    EXPECT_EQ(platform::Value(false), UDM::objectForKey("PELHAM_SHOULD_COPY_LOCAL_FILE"));
    EXPECT_FALSE(PelhamManager::isReady());
    ASSERT_TRUE(platform::pumpUntil([] { return PelhamManager::isReady(); }));
    // Runs the queues dry so that a second post, if there were one, would be counted.
    platform::pumpUntilIdle();
    EXPECT_EQ(1, posts_);
    EXPECT_EQ(0, offMain_);
    EXPECT_TRUE(system_->isSettingAllowed("PELHAM_GUIDE_POINT_MARKET", PresentSettingType::Bool));

    // The next start copies nothing.
    EXPECT_TRUE(Files::writeFileAtomically(workingCopy(), std::string("mine")));
    // Only the manager is reset. The stored flag survives, as it would a relaunch, so the text
    // "mine" stays in place.
    PelhamManager::resetForTesting();
    PelhamManager::sharedInstance()->initPelham(false);
    EXPECT_EQ(std::optional<std::string>("mine"), Files::readTextFile(workingCopy()));
}

TEST_F(PelhamManagerTest, ALoadThatFailsStillMakesItReady) {
    // No packaged file: no working copy, and the local load fails.
    const std::string empty = Files::join(Files::homeDirectory(), "package");
    Files::createDirectories(empty);
    const std::string packaged = platform::Device::resourcesDirectory();
    // The empty directory is needed only during initPelham, where the copy is attempted; the real
    // one is put back at once so that later code finds its resources.
    platform::Device::setResourcesDirectory(empty);
    platform::ReachabilitySource::inject(platform::NetworkState::none());
    PelhamManager::sharedInstance()->initPelham(false);
    platform::Device::setResourcesDirectory(packaged);
    EXPECT_FALSE(Files::exists(workingCopy()));
    ASSERT_TRUE(platform::pumpUntil([] { return PelhamManager::isReady(); }));
    platform::pumpUntilIdle();
    EXPECT_EQ(1, posts_);

    // A broken file the same; each load end posts once.
    PelhamManager::resetForTesting();
    PresentationSystem::resetForTesting();
    posts_ = 0;
    // With the flag already false, initPelham leaves the broken file alone; otherwise the packaged
    // one would overwrite it and the load would not fail.
    UDM::setBoolValueForKey(false, "PELHAM_SHOULD_COPY_LOCAL_FILE");
    EXPECT_TRUE(Files::writeFileAtomically(workingCopy(), std::string("<Rules><strategy")));
    PelhamManager::sharedInstance()->initPelham(false);
    ASSERT_TRUE(platform::pumpUntil([] { return PelhamManager::isReady(); }));
    PelhamManager::sharedInstance()->endLoadRemoteFile(false);
    platform::pumpUntilIdle();
    // One post comes from the failed local load and one from the remote load reported as failed.
    EXPECT_EQ(2, posts_);
}

// A write needs both a permitted name and the matching type: the market flag is accepted as a bool
// but refused as a string, and the two other names are refused. The null reads at the end show
// that a refusal stores nothing.
TEST_F(PelhamManagerTest, SettingsActionsWriteOnlyAllowedNamesOfTheirType) {
    auto manager = PelhamManager::sharedInstance();
    EXPECT_TRUE(manager->changeBoolSettingValueOnlyDefault("PELHAM_GUIDE_POINT_MARKET", false, true));
    EXPECT_EQ(platform::Value(false), UDM::objectForKey("PELHAM_GUIDE_POINT_MARKET"));
    EXPECT_FALSE(manager->changeBoolSettingValueOnlyDefault("ZUVI_USER_HAS_LOGIN", true, false));
    EXPECT_FALSE(manager->changeStringSettingValueOnlyDefault("PELHAM_GUIDE_POINT_MARKET", "x", false));
    EXPECT_FALSE(manager->changeLongSettingValueOnlyDefault("KEY_FEATURE_QUEUE_VERSION", 7, false));
    EXPECT_TRUE(UDM::objectForKey("ZUVI_USER_HAS_LOGIN").isNull());
    EXPECT_TRUE(UDM::objectForKey("KEY_FEATURE_QUEUE_VERSION").isNull());
}

TEST_F(PelhamManagerTest, GuidePointsAndHostInformation) {
    auto manager = PelhamManager::sharedInstance();
    // With no count stored the help point is hidden, and a count of 2 shows it. The market point
    // works the other way round: it shows while its setting is unset and hides once false is
    // stored.
    EXPECT_FALSE(manager->canPointSelfShowAnd("help", ""));
    UDM::setIntValueForKey(2, "UMFEEDBACK_MESSAGE_COUNT");
    EXPECT_TRUE(manager->canPointSelfShowAnd("help", ""));
    EXPECT_TRUE(manager->canPointSelfShowAnd("market", ""));
    UDM::setBoolValueForKey(false, "PELHAM_GUIDE_POINT_MARKET");
    EXPECT_FALSE(manager->canPointSelfShowAnd("market", ""));
    EXPECT_TRUE(manager->canPointSelfShowAnd("anything", ""));
    PelhamManager::adoptFacadeForTesting(system_);
    EXPECT_TRUE(manager->canPointHolderShowAndAnd("p", "", ""));
    EXPECT_FALSE(manager->canPointHolderShowAndAnd("p", "", "extension_market"));

    // An install time that was never stored reads as 0, not as an empty optional. A stored
    // 1600000000.9 is cut to 1600000000; rounding would give 1600000001.
    EXPECT_EQ(std::optional<int64_t>(0), manager->getFirstInstallTimestamp());
    UDM::setObjectForKey(platform::Value::date(1'600'000'000.9), "FIRST_LOAD_ZUVI_TIME");
    EXPECT_EQ(std::optional<int64_t>(1'600'000'000), manager->getFirstInstallTimestamp());
    // A catalogued whole number keeps its 64 bits; a name outside the catalogue reads as 0.
    UDM::setObjectForKey(platform::Value(int64_t{1} << 40), "last_zip_download_time");
    EXPECT_EQ(int64_t{1} << 40, manager->getLongSetting("last_zip_download_time"));
    UDM::setObjectForKey(platform::Value(int64_t{1} << 40), "big");
    EXPECT_EQ(0, manager->getLongSetting("big"));
}

// The display text is split at each $ and a piece is passed on only if it is a digit string:
// 12a$95013 leaves 95013, and +86$x leaves nothing, in which case the client is not called at all.
// The 21-digit piece is dropped although it holds only digits.
TEST_F(PelhamManagerTest, CallBackNumbersKeepOnlyDigitStrings) {
    struct Case {
        const char* display;
        std::vector<std::string> passed;  // empty: nothing is passed
    };
    const Case cases[] = {
        {"95013$4006123456$862512345678", {"95013", "4006123456", "862512345678"}},
        {"12a$95013", {"95013"}},
        {"+86$x", {}},
        {"95013", {"95013"}},
        {"$123456789012345678901$", {}},  // empty pieces and 21 digits
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        const std::string id = "d" + std::to_string(n++);  // a fresh history each
        std::vector<std::vector<std::string>> calls;
        presentation_.callbackNumbers = [&](const std::vector<std::string>& numbers) {
            calls.push_back(numbers);
            return true;
        };
        load(std::string(R"(<Rules><strategy/><pushEvent fid=")" + id +
                         R"("><dummyToast tag="voip_callback_numbers"><display>)") +
             c.display + "</display><action action=\"dummy\"/></dummyToast></pushEvent></Rules>");
        // Drops anything recorded while loading, so the check below sees only what follows.
        statistics_->records.clear();
        PelhamManager::adoptFacadeForTesting(system_);
        // Nothing clears the toast: it still runs once a pass.
        PelhamManager::sharedInstance()->endLoadRemoteFile(true);
        platform::pumpUntilIdle();
        if (c.passed.empty()) {
            EXPECT_TRUE(calls.empty());
        } else {
            EXPECT_EQ(std::vector<std::vector<std::string>>{c.passed}, calls);
        }
        // The records are the same whether or not numbers were passed, so a toast with unusable
        // numbers is still shown, clicked and dismissed.
        EXPECT_EQ((std::vector<std::string>{id + " SHOW", id + " CLICK", id + " DISMISS TOASTDCLEANED"}),
                  statisticTypes());
    }
}

// Both answers clean the toast and then run the stored block; OK also performs the action, and
// does so first.
TEST_F(PelhamManagerTest, ConfirmDialogAnswersCleanTheToastAndRunTheStoredBlock) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Installed anew on each pass, since either answer cleans the toast.
        install<ToolbarToast>("t");
        PelhamManager::adoptFacadeForTesting(system_);
        auto manager = PelhamManager::sharedInstance();
        reports_->heard.clear();
        manager->setActionConformBlock("t", [this] { reports_->heard.push_back("block"); });
        manager->showActionConfirmDialogAnd("t", "Open it?");
        ASSERT_EQ(1u, platform::AlertView::visibleAlerts().size());
        EXPECT_EQ("Open it?", platform::AlertView::visibleAlerts()[0]->title());
        ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L(ok ? "Ok" : "Cancel")));
        platform::pumpUntilIdle();
        const std::vector<std::string> expected = ok ? std::vector<std::string>{"performed", "cleaned", "block"}
                                                     : std::vector<std::string>{"cleaned", "block"};
        EXPECT_EQ(expected, reports_->heard);
        // Running the block does not remove it, so whoever stored it has to call
        // removeActionConformBlock.
        EXPECT_EQ(1u, manager->actionConformDic().count("t"));
        manager->removeActionConformBlock("t");
    }
}
