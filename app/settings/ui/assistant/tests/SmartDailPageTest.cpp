// The dialling assistant's page: sections by SIM and switches, the rule rows with the
// hidden call-back rule, the set-up page on the way to suggestions, and the SIM-change alert.
#include "AssistantFixture.h"

#include "app/settings/ui/assistant/ExcludedListForSmartDialViewController.h"
#include "app/settings/ui/assistant/SmartDailViewController.h"
#include "app/numbers/RuleModel.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"

namespace {

class SmartDailPageTest : public AssistantTest {
protected:
    std::shared_ptr<SmartDailViewController> open() { return push(std::make_shared<SmartDailViewController>()); }
    static platform::TableView& table(SmartDailViewController& page) { return *page.dailerTableView(); }
    // The row as shown, scrolled into view.
    static std::shared_ptr<SettingCellView> row(SmartDailViewController& page, int section, int r) {
        // A table keeps cells only for rows in or near view, so a lower rule row could come back
        // null without the scroll. The layout that follows builds the cell at the new position.
        page.dailerTableView()->scrollToRowAtIndexPath({section, r}, platform::TableViewScrollPosition::Middle, false);
        page.dailerTableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<SettingCellView>(page.dailerTableView()->cellForRowAtIndexPath({section, r}));
    }
    // One count for each section from the top. {1, 2, 1, 7, 1} has my phone first, then the two
    // switches, with the rules in section 3 and the excluded numbers in section 4.
    static std::vector<int> rowCounts(SmartDailViewController& page) {
        std::vector<int> out;
        for (int s = 0; s < table(page).numberOfSections(); ++s) out.push_back(table(page).numberOfRowsInSection(s));
        return out;
    }
    // Relies on the label being the header's first subview; at() throws if the header has none.
    static std::string headerText(SmartDailViewController& page, int section) {
        auto header = page.viewForHeaderInSection(table(page), section);
        auto label = std::dynamic_pointer_cast<platform::Label>(header->subviews().at(0));
        return label->text();
    }
    // Both settings are needed for the full page: when suggestions are on without an area code,
    // the page switches them off again on return from the set-up page.
    static void suggestionsWithAreaCode() {
        SmartDailerSettingModel::settings()->setResidentAreaCode(std::string("10"));
        SmartDailerSettingModel::settings()->setSmartDialAdviceEnabled(true);
    }
};

TEST_F(SmartDailPageTest, AForeignSimShowsOnlyMyPhoneUnderFiveHeaders) {
    setSim("234", "10");
    SmartDailerSettingModel::resetChinaSimCacheForTesting();
    // Everything else the lower sections need is switched on, so their absence comes from the SIM
    // alone.
    suggestionsWithAreaCode();
    auto page = open();
    EXPECT_EQ((std::vector<int>{1, 0, 0, 0, 0}), rowCounts(*page));
    // Sections without rows still keep their header of height 30, so the count of sections is the
    // same for any SIM and the section numbers used elsewhere hold.
    for (int s = 0; s < 5; ++s) {
        EXPECT_EQ(30, table(*page).rectForHeaderInSection(s).size.height) << s;
        EXPECT_EQ(s == 0 ? platform::L("My phone") : "", headerText(*page, s)) << s;
    }
    auto myPhone = table(*page).cellForRowAtIndexPath({0, 0});
    ASSERT_NE(nullptr, myPhone);
    EXPECT_EQ(platform::L("My phone"), myPhone->textLabel()->text());
    EXPECT_NE(nullptr, myPhone->accessoryView());
}

TEST_F(SmartDailPageTest, SuggestionsOffShowsTheTwoSwitchesOnly) {
    // The area code is there but suggestions are not switched on, so the first switch can be used
    // while the second, which depends on it, is disabled.
    SmartDailerSettingModel::settings()->setResidentAreaCode(std::string("10"));
    auto page = open();
    EXPECT_EQ((std::vector<int>{1, 2, 0, 0, 0}), rowCounts(*page));
    EXPECT_FALSE(row(*page, 1, 0)->rightSwitch()->isOn());
    EXPECT_TRUE(row(*page, 1, 0)->rightSwitch()->isEnabled());
    EXPECT_FALSE(row(*page, 1, 1)->rightSwitch()->isEnabled());
}

TEST_F(SmartDailPageTest, AProfileWithoutRulesLeavesBothSwitchesOffAndDisabled) {
    setSim("460", "11");  // a Chinese operator without a rule profile
    SmartDailerSettingModel::resetChinaSimCacheForTesting();
    // Suggestions are stored as on, yet the switches must show off: without rules the stored
    // setting does not decide what is displayed.
    suggestionsWithAreaCode();
    auto page = open();
    EXPECT_TRUE(page->IPRuleArray().empty());
    EXPECT_EQ(0, table(*page).numberOfRowsInSection(3));
    EXPECT_EQ("", headerText(*page, 3));
    for (int r = 0; r < 2; ++r) {
        EXPECT_FALSE(row(*page, 1, r)->rightSwitch()->isOn()) << r;
        EXPECT_FALSE(row(*page, 1, r)->rightSwitch()->isEnabled()) << r;
    }
}

TEST_F(SmartDailPageTest, TheShownCallBackRuleDrivesTheHiddenOneWithoutAReload) {
    suggestionsWithAreaCode();
    auto page = open();
    EXPECT_EQ((std::vector<int>{1, 2, 1, 7, 1}), rowCounts(*page));
    ASSERT_NE(nullptr, page->ruleBeingRemovedFromDisplay());
    const std::string hiddenKey = page->ruleBeingRemovedFromDisplay()->key.value_or("");
    // Stays -1 until a call-back row is found. A second match would fail the expectation in the
    // loop, which proves that just one of the two call-back rules is listed.
    int callBackRow = -1;
    for (int r = 0; r < 7; ++r)
        if (page->IPRuleArray()[r]->name.value_or("").ends_with("Call Back")) {
            EXPECT_EQ(-1, callBackRow) << "two call-back rows";
            callBackRow = r;
        }
    ASSERT_NE(-1, callBackRow);
    EXPECT_EQ("**139* Call Back", page->IPRuleArray()[callBackRow]->name.value_or(""));

    auto callBack = row(*page, 3, callBackRow);
    ASSERT_NE(nullptr, callBack);
    const std::string shownKey = callBack->cellKey();
    // The two rules store their state under different keys, so the page has to write the hidden
    // one itself whenever the shown one changes.
    EXPECT_NE(hiddenKey, shownKey);
    // Building the row gave the hidden rule the state shown (on by default).
    EXPECT_TRUE(UserDefaultsManager::boolValueForKeyDefaultValue(hiddenKey, false));

    // setOn alone only changes the switch, so the cell's handler is called next, as a tap would
    // do.
    callBack->rightSwitch()->setOn(false);
    callBack->setSwitch(*callBack->rightSwitch());
    // The default passed is the opposite of the expected value. A key that was never written would
    // read as true and fail, so false here proves that it was stored.
    EXPECT_FALSE(UserDefaultsManager::boolValueForKeyDefaultValue(shownKey, true));
    EXPECT_FALSE(UserDefaultsManager::boolValueForKeyDefaultValue(hiddenKey, true));
    // The same cell object must come back. A reload would build or reuse another one and could
    // disturb the switch while it is being moved.
    EXPECT_EQ(callBack, row(*page, 3, callBackRow));  // the same row: no reload

    // Another rule stores under its own key only.
    const int other = callBackRow == 0 ? 1 : 0;
    auto rule = row(*page, 3, other);
    rule->rightSwitch()->setOn(true);
    rule->setSwitch(*rule->rightSwitch());
    EXPECT_TRUE(UserDefaultsManager::boolValueForKeyDefaultValue(rule->cellKey(), false));
    // Switching on another rule must leave the hidden one at the false stored above; only the
    // call-back row is tied to it.
    EXPECT_FALSE(UserDefaultsManager::boolValueForKeyDefaultValue(hiddenKey, true));
}

TEST_F(SmartDailPageTest, ACarrierChangeReloadsTheRules) {
    suggestionsWithAreaCode();
    auto page = open();
    // Changed while the page is open, with no call to the page, so it has to notice the change in
    // the settings and rebuild its rules itself.
    SmartDailerSettingModel::settings()->setCurrentChinaCarrier("China Unicom");
    bool unicom = false;
    for (const auto& rule : page->IPRuleArray()) {
        EXPECT_FALSE(rule->name.value_or("").starts_with("**139*"));
        unicom = unicom || rule->name.value_or("") == "**100* Call Back";
    }
    EXPECT_TRUE(unicom);
    // The hidden rule must be picked again from the new carrier's rules. One kept from before
    // would tie the new call-back row to the old carrier's key.
    EXPECT_EQ("**100* Call Back", page->ruleBeingRemovedFromDisplay()->name.value_or(""));
}

TEST_F(SmartDailPageTest, SuggestionsWithoutAnAreaCodeOpenTheSetUpPageAndStayOffOnReturn) {
    auto page = open();
    auto suggestions = row(*page, 1, 0);
    // The switch is enabled only with rules; China Mobile has them.
    ASSERT_TRUE(suggestions->rightSwitch()->isEnabled());
    suggestions->rightSwitch()->setOn(true);
    suggestions->setSwitch(*suggestions->rightSwitch());
    EXPECT_EQ("InitSmartSettingViewController", topClass());
    // The setting is stored as soon as the switch is moved, before an area code exists. The page
    // therefore has to check again when it comes back into view.
    EXPECT_TRUE(SmartDailerSettingModel::settings()->isSmartDialAdviceEnabled());

    // Returns without entering a code, so the page switches suggestions off and its lower sections
    // stay empty.
    navigation->popViewController(false);
    settle();
    EXPECT_FALSE(SmartDailerSettingModel::settings()->isSmartDialAdviceEnabled());
    EXPECT_EQ((std::vector<int>{1, 2, 0, 0, 0}), rowCounts(*page));
}

TEST_F(SmartDailPageTest, SimChangeAlertCancelKeepsTheFlagAndOkClearsIt) {
    // Set before the page opens, since the alert is raised on opening.
    UserDefaultsManager::setBoolValueForKey(true, SmartDailViewController::kSimChangedKey.name);
    open();
    auto alert = frontAlert();
    ASSERT_NE(nullptr, alert);
    EXPECT_EQ(platform::L("Zuvi detects you changing the SIM card. Please reset the IP dialing information."),
              alert->message());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Cancel")));
    // The flag survives, so the question comes up again the next time the page is opened.
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey(SmartDailViewController::kSimChangedKey.name));
    navigation->popToRootViewController(false);

    // "Ok" opens the set-up page on a Chinese SIM, not on another.
    for (bool china : {true, false}) {
        // The first pass needs no setting up, as it uses the flag that "Cancel" left in place.
        // "Ok" then clears it, so the second pass has to set it again after changing the SIM.
        if (!china) {
            setSim("310", "410");
            SmartDailerSettingModel::resetChinaSimCacheForTesting();
            UserDefaultsManager::setBoolValueForKey(true, SmartDailViewController::kSimChangedKey.name);
        }
        open();
        ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Ok")));
        EXPECT_FALSE(UserDefaultsManager::boolValueForKey(SmartDailViewController::kSimChangedKey.name));
        // The flag is cleared on both passes; only the page opened next depends on the SIM.
        EXPECT_EQ(china ? "InitSmartSettingViewController" : "SmartDailViewController", topClass());
        navigation->popToRootViewController(false);
        settle();
    }
}

TEST_F(SmartDailPageTest, RowsOpenMyPhoneAndTheExcludedNumbers) {
    // Needed for the last tap target: section 4 has its row only while suggestions are on.
    suggestionsWithAreaCode();
    auto page = open();
    page->didSelectRowAtIndexPath(table(*page), {0, 0});
    EXPECT_EQ("LocalPhoneInfoViewController", topClass());
    navigation->popViewController(false);
    page->didSelectRowAtIndexPath(table(*page), {4, 0});
    ASSERT_EQ("ExcludedListForSmartDialViewController", topClass());
    auto excluded = std::static_pointer_cast<ExcludedListForSmartDialViewController>(navigation->topViewController());
    EXPECT_EQ(platform::L("Excluded contacts"), excluded->headerTitle());
    navigation->popViewController(false);
    // Taps on switch rows open nothing.
    page->didSelectRowAtIndexPath(table(*page), {1, 0});
    // topClass lets transitions end first, so a page opened late by the tap would be noticed as
    // well.
    EXPECT_EQ("SmartDailViewController", topClass());
}

}  // namespace
