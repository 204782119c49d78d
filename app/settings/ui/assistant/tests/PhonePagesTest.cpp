// The my-phone page (country, area code, carrier) and the first set-up page.
#include "AssistantFixture.h"

#include "app/settings/ui/assistant/FeatureGuideSelectCarrierView.h"
#include "app/settings/ui/assistant/FeatureGuideSelectCarrierViewController.h"
#include "app/settings/ui/assistant/InitSmartSettingViewController.h"
#include "app/settings/ui/assistant/LocalPhoneInfoViewController.h"
#include "app/settings/ui/assistant/SelectCountryViewController.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/uikit/controls/CustomTextField.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"

namespace {

class PhonePagesTest : public AssistantTest {
protected:
    static std::shared_ptr<SmartDailerSettingModel> settings() { return SmartDailerSettingModel::settings(); }
    // Lays the table out first, so that rows changed by a reload are built before one is fetched.
    // The result is null when the row is not a SettingCellView.
    static std::shared_ptr<SettingCellView> row(platform::TableView& table, int r) {
        table.layoutIfNeeded();
        return std::dynamic_pointer_cast<SettingCellView>(table.cellForRowAtIndexPath({0, r}));
    }
    // Types into the field as the keyboard does, then ends editing.
    static void typeInto(CustomTextField& field, const std::string& text) {
        field.becomeFirstResponder();
        // Typed one character at a time, so that the field accepts or refuses each by itself. The
        // text is cut by bytes, which suits the ASCII digits used here. The field still has the
        // focus when this returns, and the test that leaves during editing depends on it.
        for (size_t i = 0; i < text.size(); ++i) platform::EventInjector::typeText(text.substr(i, 1));
    }
};

TEST_F(PhonePagesTest, CountryAndCarrierChoicesAreStored) {
    auto page = push(std::make_shared<LocalPhoneInfoViewController>());
    auto& table = *page->localTableView();
    EXPECT_EQ(3, table.numberOfRowsInSection(0));  // China Mobile SIM
    EXPECT_EQ(platform::L("China Mobile"), row(table, 2)->detailTextLabel()->text());

    // Calls the delegate method as the country page would. The stored network code is derived from
    // the carrier: 460 for China followed by 01 for China Unicom.
    page->selectCountryWithCountryNameCountryCodeCarrier("China", "86", "China Unicom");
    EXPECT_EQ("China Unicom", settings()->currentChinaCarrier());
    EXPECT_EQ("46001", settings()->simMnc());
    EXPECT_EQ(platform::L("China Unicom"), row(table, 2)->detailTextLabel()->text());

    // Another country: its MCC and "00" ("000" for the MCCs 310 and 311); the carrier name stays.
    struct Case {
        const char* code;
        // The country and network code in one string: 44 gives 234 and "00", so 23400, while 1
        // gives 310 and "000", so 310000.
        const char* mnc;
    } cases[] = {{"44", "23400"}, {"1", "310000"}};
    for (const auto& c : cases) {
        // The name is a dummy, as the stored code follows from the calling code alone.
        page->selectCountryWithCountryNameCountryCode("x", c.code);
        EXPECT_EQ(c.mnc, settings()->simMnc()) << c.code;
        EXPECT_EQ("China Unicom", settings()->currentChinaCarrier());
        // The row goes although the carrier's name is still stored, so its presence depends on the
        // country and not on whether a carrier is known.
        EXPECT_EQ(2, table.numberOfRowsInSection(0)) << c.code;  // no carrier row
    }
    // China again: the carrier row comes back with the carrier chosen.
    page->selectCountryWithCountryNameCountryCodeCarrier("China", "86", "China Telecom");
    EXPECT_EQ(3, table.numberOfRowsInSection(0));
    EXPECT_EQ("46003", settings()->simMnc());
    EXPECT_EQ(platform::L("China Telecom"), row(table, 2)->detailTextLabel()->text());
}

TEST_F(PhonePagesTest, RowsOpenTheCountryAndCarrierPages) {
    auto page = push(std::make_shared<LocalPhoneInfoViewController>());
    page->didSelectRowAtIndexPath(*page->localTableView(), {0, 0});
    ASSERT_EQ("SelectCountryViewController", topClass());
    auto country = std::static_pointer_cast<SelectCountryViewController>(navigation->topViewController());
    EXPECT_TRUE(country->loadSimSettingData());
    // The page makes itself the delegate, which is how the choice comes back to it. The delegate
    // is held as an interface, hence the cast before comparing.
    EXPECT_EQ(page, std::dynamic_pointer_cast<LocalPhoneInfoViewController>(country->delegate()));
    navigation->popViewController(false);

    // The carrier row exists because the fixture's SIM is Chinese; with another country there
    // would be only rows 0 and 1.
    page->didSelectRowAtIndexPath(*page->localTableView(), {0, 2});
    ASSERT_EQ("FeatureGuideSelectCarrierViewController", topClass());
    auto carriers = std::static_pointer_cast<FeatureGuideSelectCarrierViewController>(navigation->topViewController());
    auto& list = *carriers->carrierList();
    list.didSelectRowAtIndexPath(*list.tableView(), {0, 2});
    EXPECT_EQ("LocalPhoneInfoViewController", topClass());
    // One choice updates two places: the stored settings and the value the page keeps for its row.
    EXPECT_EQ("China Telecom", settings()->currentChinaCarrier());
    EXPECT_EQ("China Telecom", page->carrier());
}

TEST_F(PhonePagesTest, AreaCodeIsStoredWhenEditingEnds) {
    // Stored before the page is made, since the field takes its first text from the settings.
    settings()->setResidentAreaCode(std::string("10"));
    auto page = push(std::make_shared<LocalPhoneInfoViewController>());
    auto areaRow = row(*page->localTableView(), 1);
    ASSERT_NE(nullptr, areaRow);
    EXPECT_EQ("10", areaRow->rightTextField()->text());
    // The field sits in the middle of its row.
    const auto field = areaRow->rightTextField()->frame();
    EXPECT_DOUBLE_EQ(areaRow->bounds().size.height / 2, field.origin.y + field.size.height / 2);

    struct Case {
        // The text as left in the field. Outer spaces and brackets are dropped, so "(0)755"
        // becomes 0755, but a hyphen refuses the whole entry: "0755-1234" stores an empty code,
        // not its first part.
        const char* ended;
        const char* stored;
    } cases[] = {{"  21 ", "21"}, {"", ""}, {"0755-1234", ""}, {"(0)755", "0755"}};
    for (const auto& c : cases) {
        page->textDidEndEditingWithKey(c.ended, LocalPhoneInfoViewController::kAreaCodeKey);
        EXPECT_EQ(c.stored, settings()->residentAreaCode().value_or("<none>")) << c.ended;
    }

    // Leaving while the code is being edited stores it first.
    auto fieldView = row(*page->localTableView(), 1)->rightTextField();
    // Cleared first, so that the typed digits are not added to the text already there.
    fieldView->setText("");
    typeInto(*fieldView, "571");
    // The field still has the focus here, so the page has to end the editing, and with it store
    // the code, before it leaves the stack.
    page->gotoBack();
    settle();
    EXPECT_EQ("571", settings()->residentAreaCode().value_or(""));
    EXPECT_EQ(1u, navigation->viewControllers().size());
}

TEST_F(PhonePagesTest, SetUpPageShowsDoneFromTheFirstCharacterAndStoresOnlyOnDone) {
    setSim("460", "01");
    // Whether the SIM is Chinese is remembered between calls, so after setSim the old answer has
    // to be dropped before a page is built.
    SmartDailerSettingModel::resetChinaSimCacheForTesting();
    auto page = push(std::make_shared<InitSmartSettingViewController>());
    EXPECT_EQ(2, page->localTableView()->numberOfRowsInSection(0));
    ASSERT_NE(nullptr, page->areaCodeField());
    EXPECT_TRUE(page->finishButton()->isHidden());
    page->gotoSave();  // an empty field does nothing
    EXPECT_EQ("InitSmartSettingViewController", topClass());

    auto& field = *page->areaCodeField();
    typeInto(field, "0");
    EXPECT_FALSE(page->finishButton()->isHidden());
    // The field now holds "0" and takes five more digits, up to the limit of six, so the final 6
    // is lost.
    typeInto(field, "123456");  // the seventh character is refused
    EXPECT_EQ("012345", field.text());
    page->gotoBack();
    settle();
    // The code must be unset and not merely empty: the digits typed never reached the settings.
    EXPECT_FALSE(settings()->residentAreaCode());  // back stores nothing

    page = push(std::make_shared<InitSmartSettingViewController>());
    typeInto(*page->areaCodeField(), "0571");
    page->finishButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    settle();
    // The leading zero is kept, as the code is handled as text and not as a number.
    EXPECT_EQ("0571", settings()->residentAreaCode().value_or(""));
    EXPECT_EQ(1u, navigation->viewControllers().size());

    // A stored code shows "Done" at once; a foreign SIM adds an empty third row.
    setSim("234", "10");
    SmartDailerSettingModel::resetChinaSimCacheForTesting();
    page = push(std::make_shared<InitSmartSettingViewController>());
    EXPECT_FALSE(page->finishButton()->isHidden());
    EXPECT_EQ("0571", page->areaCodeField()->text());
    EXPECT_EQ(3, page->localTableView()->numberOfRowsInSection(0));
}

}  // namespace
