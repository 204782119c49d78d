// The function rows and their sections: stacking of visible rows, badges, the sections for
// each account state with their sub-titles, a press's action and badge, and the logout
// confirmation.
#include "CentreFixture.h"
#include "app/account/ui/centre/CenterOperateManager.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/usage/tests/LocalUsage.h"
#include "app/uikit/controls/ScrollViewButton.h"
#include "app/net/testing/FakeActivationClient.h"
#include "app/net/testing/FakeReLoginClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Label.h"

namespace {

using UDM = UserDefaultsManager;

// Keeps the types in the order of the presses, so a test can check both which row reported and how
// often.
class PressRecorder : public CenterOperateDelegate {
public:
    void onOperatePress(int type) override { presses.push_back(type); }
    std::vector<int> presses;
};

// Stands in for the page that would rebuild its head view, and only counts the requests.
class RebuildRecorder : public CenterOperateManagerDelegate {
public:
    void forceToChangeHeadView() override { ++rebuilds; }
    int rebuilds = 0;
};

class CenterOperateTest : public CentreTest {
protected:
    // The logout's request goes out after the session ended.
    FakeReLoginClient reLogin_;
    // Activations the server asks for are refused.
    FakeActivationClient activation_;

    // Open alerts are closed without animation while the window and the application delegate still
    // exist. The base class then pumps the remaining work and takes those down, so it has to come
    // last.
    void TearDown() override {
        for (const auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        UsageRecorder::reset();
        CentreTest::TearDown();
    }
    // Each row built here reports to the same recorder and carries the guide point that offer()
    // can define, so one offer reaches all of them.
    CenterOperateInfo entry(int type, bool hidden = false) {
        CenterOperateInfo info;
        info.type = type;
        info.ifHidden = hidden;
        info.labelText = "row " + std::to_string(type);
        info.iconTypeName = "iPhoneIcon3";
        info.iconText = "D";
        info.guidePointId = "personal_center";
        info.delegate = presses;
        return info;
    }
    std::shared_ptr<CenterOperateManager> makeManager() {
        return CenterOperateManager::initWithHostView(*window, {0, 0, window->frame().size.width, 600});
    }
    // The pointer belongs to the manager's section and must not outlive it, so look the row up
    // again after the sections may have changed. Null means that no section has a row of the type,
    // as with the logout row while logged out.
    static CenterOperateCellAction* row(CenterOperateManager& m, int type) {
        for (const auto& s : m.sectionArray())
            for (const auto& c : s->operateArray())
                if (c->type() == type) return c.get();
        return nullptr;
    }
    // Pumping first lets pending records reach the store. The timestamp is removed from a copy, so
    // that whole dictionaries can be compared with fixed expected values.
    std::vector<platform::Value::Dictionary> centreRecords() {
        EXPECT_TRUE(platform::pumpUntilIdle());
        std::vector<platform::Value::Dictionary> out;
        for (const auto& r : storedUsageRecords())
            if (r.path == "path_personal_center") {
                auto values = r.values;
                values.erase("timestamp");
                out.push_back(values);
            }
        return out;
    }
    std::shared_ptr<PressRecorder> presses = std::make_shared<PressRecorder>();
};

TEST_F(CenterOperateTest, SectionStacksItsVisibleRows) {
    CenterOperateSectionAction section(*window);
    // A section without rows still has a height of 0.5, whereas one whose rows are all hidden
    // shrinks to 0, as checked further down.
    EXPECT_DOUBLE_EQ(0.5, section.getSectionHeight());
    section.addOperateInfo(entry(0));
    section.addOperateInfo(entry(1, true));
    section.addOperateInfo(entry(2));
    section.setOriginY(40);
    section.adjustHeight();
    // Each visible row takes 56 and a hidden one takes nothing: row 2 moves up to 56 and the
    // section ends at 112. The origin of 40 moves the panel, while the rows keep their positions
    // within it, starting at 0.
    const auto& rows = section.operateArray();
    EXPECT_DOUBLE_EQ(0, rows[0]->bgButton()->frame().origin.y);
    EXPECT_DOUBLE_EQ(56, rows[2]->bgButton()->frame().origin.y);
    EXPECT_TRUE(rows[1]->bgButton()->isHidden());
    EXPECT_DOUBLE_EQ(112, section.getSectionHeight());
    EXPECT_DOUBLE_EQ(40, section.bgView()->frame().origin.y);
    // The last visible row leaves its line to the panel's.
    EXPECT_FALSE(rows[0]->bottomLine()->isHidden());
    EXPECT_TRUE(rows[2]->bottomLine()->isHidden());

    // The per-type operations act on the first row of the type only; no row, nothing.
    section.setTitle("renamed", 2);
    EXPECT_EQ("renamed", rows[2]->titleLabel()->text());
    // No row has type 9. The call changes nothing, and asking for that type's guide point gives no
    // value.
    section.setTitle("nobody", 9);
    EXPECT_EQ(std::nullopt, section.getGuidePointId(9));

    section.setOperateHidden(true, 0);
    section.setOperateHidden(true, 2);
    section.adjustHeight();
    EXPECT_DOUBLE_EQ(0, section.getSectionHeight());
    EXPECT_TRUE(section.bgView()->isHidden());

    // A press goes to the delegate with the row's type.
    rows[2]->onButtonPressAction();
    // The row is hidden by now, but its handler was called directly, so the press still arrives.
    EXPECT_EQ(std::vector<int>{2}, presses->presses);
}

TEST_F(CenterOperateTest, BadgeKinds) {
    CenterOperateSectionAction section(*window);
    section.addOperateInfo(entry(0));
    auto& cell = *section.operateArray()[0];
    const auto dot = cell.dotLabel();
    EXPECT_TRUE(dot->isHidden());
    const struct {
        const char* name;
        int type, num;
        bool shown;
        double w, h, fontSize;
        const char* text;
    } rows[] = {{"new", 1, 0, true, 35, 14, 10, "NEW"},
                {"dot", 2, 0, true, 35, 14, 10, ""},  // the frame is kept as it was
                {"three replies", 3, 3, true, 16, 16, 12, "3"},
                {"twelve replies", 3, 12, true, 16, 16, 10, "12"},
                {"no replies", 3, 0, false, 16, 16, 10, "12"},
                {"hide", 0, 0, false, 16, 16, 10, "12"}};
    // The cases run on one badge in this order, and each inherits what the previous one left. The
    // dot keeps the 35 × 14 frame of "NEW" and only loses its text. One digit gets font size 12
    // and two digits get 10. A count of 0 hides the badge but leaves its text "12" and font as
    // they were.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        cell.setDotType(r.type, r.num);
        EXPECT_EQ(!r.shown, dot->isHidden());
        EXPECT_DOUBLE_EQ(r.w, dot->frame().size.width);
        EXPECT_DOUBLE_EQ(r.h, dot->frame().size.height);
        EXPECT_DOUBLE_EQ(r.fontSize, dot->font().pointSize());
        EXPECT_EQ(r.text, dot->text());
    }
    // A fresh row with the dot kind keeps the 10 × 10 frame as built.
    CenterOperateSectionAction other(*window);
    auto info = entry(1);
    info.dotType = 2;
    other.addOperateInfo(info);
    const auto fresh = other.operateArray()[0]->dotLabel();
    EXPECT_FALSE(fresh->isHidden());
    EXPECT_DOUBLE_EQ(10, fresh->frame().size.width);
    // The radius is half of the width of 10, which makes the dot round.
    EXPECT_DOUBLE_EQ(5, fresh->cornerRadius());
}

TEST_F(CenterOperateTest, GuidePointsAndFeedbackRepliesGiveBadges) {
    // No guide-point data (type -1), then a hidden guide point (type 0).
    for (const char* type : {"", "hide"}) {
        SCOPED_TRACE(type);
        // The empty string skips the offer, so in the first round there are no rules with a guide
        // point at all.
        if (*type) offer(std::nullopt, "", std::string(type));
        CenterOperateSectionAction section(*window);
        section.addOperateInfo(entry(0));
        section.refreshPelhamPush();
        EXPECT_TRUE(section.operateArray()[0]->dotLabel()->isHidden());
    }
    offer(std::nullopt, "", std::string("new"));
    UDM::setIntValueForKey(3, "UMFEEDBACK_MESSAGE_COUNT");
    CenterOperateSectionAction section(*window);
    section.addOperateInfo(entry(0));
    // Both rows carry the "new" guide point, yet the row of type 5 shows the feedback count
    // instead.
    section.addOperateInfo(entry(5));
    section.refreshPelhamPush();
    EXPECT_EQ("NEW", section.operateArray()[0]->dotLabel()->text());
    EXPECT_EQ("3", section.operateArray()[1]->dotLabel()->text());
    // Never taken away here.
    UDM::setIntValueForKey(0, "UMFEEDBACK_MESSAGE_COUNT");
    // A count of 0 leaves the badge alone here, unlike setDotType with kind 3 and the number 0,
    // which hides it.
    section.refreshPelhamPush();
    EXPECT_FALSE(section.operateArray()[1]->dotLabel()->isHidden());
}

// The positions follow from rows of 56 and gaps of 30. Logged out, the first section's four rows
// take 224, so the second starts at 254, and its two rows end at 366. Logged in, the logout
// section follows at 366 + 30 = 396.
TEST_F(CenterOperateTest, SectionsForEachAccountState) {
    auto out = makeManager();
    ASSERT_EQ(2u, out->sectionArray().size());
    EXPECT_DOUBLE_EQ(0, out->sectionArray()[0]->bgView()->frame().origin.y);
    EXPECT_DOUBLE_EQ(254, out->sectionArray()[1]->bgView()->frame().origin.y);
    EXPECT_DOUBLE_EQ(366, out->contentHeight());
    EXPECT_DOUBLE_EQ(366, out->bgView()->frame().size.height);
    EXPECT_EQ(nullptr, row(*out, kOperateLogout));
    // Default minutes, no bonus while the traffic news is unset.
    EXPECT_EQ("剩余600分钟", row(*out, kOperateFreeCall)->subtitleLabel()->text());
    // The text is filled in even while logged out, and only the alpha of 0 keeps it from showing.
    EXPECT_DOUBLE_EQ(0, row(*out, kOperateFreeCall)->subtitleLabel()->alpha());
    EXPECT_EQ("", row(*out, kOperateDataPack)->subtitleLabel()->text());

    UDM::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
    // The account is stored with the country code 86, which the logout row leaves out of its
    // sub-title.
    UDM::setObjectForKey(platform::Value("8613800138000"), "VOIP_REGISTER_ACCOUNT_NAME");
    // One more than the largest number that is written out, so the text becomes "9999+".
    UDM::setIntValueForKey(10000, "VOIP_BALANCE");
    // Once this key holds false, the data row shows "0MB". While it was unset, the same row's
    // sub-title was empty.
    UDM::setBoolValueForKey(false, "FLOW_TRAFFIC_NEW");
    auto in = makeManager();
    ASSERT_EQ(3u, in->sectionArray().size());
    EXPECT_DOUBLE_EQ(396, in->sectionArray()[2]->bgView()->frame().origin.y);
    EXPECT_EQ("13800138000", row(*in, kOperateLogout)->subtitleLabel()->text());
    EXPECT_DOUBLE_EQ(1, row(*in, kOperateLogout)->subtitleLabel()->alpha());
    EXPECT_EQ("剩余9999+分钟", row(*in, kOperateFreeCall)->subtitleLabel()->text());
    EXPECT_EQ("0MB", row(*in, kOperateDataPack)->subtitleLabel()->text());
    // The two leading Chinese characters take three bytes each in UTF-8, so the digits start at
    // byte 6.
    EXPECT_EQ("9999", CenterOperateManager::minutesText(9999).substr(6, 4));

    // Routing by type; hiding a row restacks the sections.
    in->setSubTitleAlpha(0.25, kOperateDataPack);
    EXPECT_DOUBLE_EQ(0.25, row(*in, kOperateDataPack)->subtitleLabel()->alpha());
    in->setOperateHidden(true, kOperateHelp);
    // The hidden help row gives back its 56, so the section below moves from 396 to 340.
    EXPECT_DOUBLE_EQ(340, in->sectionArray()[2]->bgView()->frame().origin.y);
}

TEST_F(CenterOperateTest, PressRunsTheActionAndClearsTheBadge) {
    offer(std::nullopt, "", std::string("dot"));
    auto manager = makeManager();
    // One generic lambda serves all four routes, whatever request each passes. A new plain
    // controller is returned each time, so every opened page adds its own entry to the navigation
    // stack.
    auto page = [](const auto&) -> Navigator::Page { return std::make_shared<platform::ViewController>(); };
    ScopedRoute<route::FeedbackFaq> helps(page);
    ScopedRoute<route::GestureSettings> gestures(page);
    ScopedRoute<route::DialAssistant> assistants(page);
    ScopedRoute<route::Settings> settings(page);
    // Every row's guide point is "personal_center" here, through the fixture's rules.
    manager->setDotType(kOperateDotPoint, 0, kOperateActivity);
    // The key is set to true first and read back with a default of true, so only a false written
    // by the press can satisfy the check.
    UDM::setBoolValueForKey(true, "PELHAM_GUIDE_POINT_MARKET");
    manager->onOperatePress(kOperateActivity);
    EXPECT_FALSE(UDM::boolValueForKeyDefaultValue("PELHAM_GUIDE_POINT_MARKET", true));
    EXPECT_TRUE(row(*manager, kOperateActivity)->dotLabel()->isHidden());
    manager->onOperatePress(kOperateFreeCall);
    manager->onOperatePress(kOperateDataPack);
    manager->onOperatePress(kOperateCoupon);
    // Logged out: each opens the login page with its origin.
    EXPECT_EQ((std::vector<std::string>{"personal_center_market", "personal_center_voip", "personal_center_flow",
                                        "personal_center_coupon"}),
              loginOrigins);

    // The help row's badge comes from the feedback count rather than the guide point. Pressing the
    // row hides the badge and also stores false under the hint key.
    UDM::setIntValueForKey(12, "UMFEEDBACK_MESSAGE_COUNT");
    manager->refreshPelhamPush();
    EXPECT_EQ("12", row(*manager, kOperateHelp)->dotLabel()->text());
    manager->onOperatePress(kOperateHelp);
    EXPECT_TRUE(row(*manager, kOperateHelp)->dotLabel()->isHidden());
    EXPECT_FALSE(UDM::boolValueForKeyDefaultValue("UMFEEDBACK_NEW_HINT", true));
    manager->onOperatePress(kOperateThemes);
    // The themes row pushes a real controller, so the transition has to finish before the top of
    // the stack is read.
    settle();
    EXPECT_EQ("SkinSettingViewController", navigation->topViewController()->className());
    manager->gestureDial();
    manager->dialAssistant();
    manager->setting();
    // Help was opened by its row's press, the other three by calling the manager's methods
    // directly. Each route must have been asked exactly once.
    EXPECT_EQ((std::vector<size_t>{1, 1, 1, 1}), (std::vector<size_t>{helps.made.size(), gestures.made.size(),
                                                                      assistants.made.size(), settings.made.size()}));
    EXPECT_EQ(0, settings.made.front().pageType);  // the main settings page
    settle();
    // The root plus help, themes, gestures, dial assistant and settings make six. The four login
    // attempts add nothing, because the fixture's opener returns no page.
    EXPECT_EQ(6u, navigation->viewControllers().size());
}

TEST_F(CenterOperateTest, LogoutConfirmation) {
    ASSERT_TRUE(startLocalUsage(home_, "usage_centre.xml"));
    UDM::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
    UDM::setObjectForKey(platform::Value("13800138000"), "VOIP_REGISTER_ACCOUNT_NAME");
    auto manager = makeManager();
    // The test keeps its own reference, so the recorder stays alive for the whole test and can be
    // read after each answer.
    auto page = std::make_shared<RebuildRecorder>();
    manager->setDelegate(page);

    manager->onOperatePress(kOperateLogout);
    auto alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ("确定退出当前账号？", alerts[0]->title());
    EXPECT_TRUE(platform::EventInjector::tapAlertButton("取消"));
    // Cancelling leaves the session as it was and asks for no rebuild, but it is still recorded,
    // as the value 0 checked at the end.
    EXPECT_TRUE(UDM::boolValueForKey("ZUVI_USER_HAS_LOGIN"));
    EXPECT_EQ(0, page->rebuilds);

    manager->onOperatePress(kOperateLogout);
    EXPECT_TRUE(platform::EventInjector::tapAlertButton("退出"));
    EXPECT_FALSE(UDM::boolValueForKey("ZUVI_USER_HAS_LOGIN"));
    EXPECT_FALSE(UDM::objectForKey("VOIP_REGISTER_ACCOUNT_NAME").isString());
    EXPECT_EQ(1, page->rebuilds);
    // The recorder only counts the request, so the test itself refreshes the manager. The logout
    // section is then gone and two sections remain.
    manager->refreshSettingData();
    EXPECT_EQ(2u, manager->sectionArray().size());
    // One record per answer, in order: 0 for the cancelled alert and 1 for the confirmed one.
    EXPECT_EQ((std::vector<platform::Value::Dictionary>{{{"center_click_logout_confirm", 0}},
                                                        {{"center_click_logout_confirm", 1}}}),
              centreRecords());
}

}  // namespace
