// The page of numbers kept from IP dialling: labels and order, removal after asking, and
// adding picked contacts' free numbers, through the number chooser when there are several.
#include "AssistantFixture.h"

#include "app/contactlist/ui/SelectViewController.h"
#include "app/settings/ui/assistant/ExcludedListForSmartDialViewController.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/pages/CommonMultiSelectTableView.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"

namespace {

class ExcludedPageTest : public AssistantTest {
protected:
    // The same store the page works on, so tests can seed it before opening and check it
    // afterwards.
    static IPExcudeNumberModelManager& store() { return IPExcudeNumberModelManager::sharedManager(); }
    std::shared_ptr<ExcludedListForSmartDialViewController> open() {
        return push(std::make_shared<ExcludedListForSmartDialViewController>());
    }
    // Reads the rows from top to bottom as they are displayed. A row that is missing or of another
    // cell type gives "?", so it shows up as a mismatch in the comparison rather than as a null
    // access.
    static std::vector<std::string> labels(ExcludedListForSmartDialViewController& page) {
        std::vector<std::string> out;
        page.tableView()->layoutIfNeeded();
        for (int r = 0; r < page.tableView()->numberOfRowsInSection(0); ++r) {
            auto cell = std::dynamic_pointer_cast<SettingCellView>(page.tableView()->cellForRowAtIndexPath({0, r}));
            out.push_back(cell ? cell->textLabel()->text() : "?");
        }
        return out;
    }
    static std::vector<int32_t> offered(ExcludedListForSmartDialViewController& page) {
        std::vector<int32_t> out;
        for (const auto& c : page.personsThatIsNotInExcludedList()) out.push_back(c->personID);
        return out;
    }
};

TEST_F(ExcludedPageTest, NumbersShowUnderTheirContactsByIndexLetterAndAreRemovedAfterAsking) {
    addContact(1, "Zhao", {"13800138000"});
    addContact(2, "Bai", {"13900139000"});
    // Added in the order Zhao, digits, Bai, so that neither the order of adding nor its reverse
    // would pass for the sorted one.
    store().addItemsToExcludedList({"13800138000", "10086", "13900139000"});
    auto page = open();
    // "#" (digits) before "B" before "Z"; a number without a contact shows its digits.
    EXPECT_EQ((std::vector<std::string>{"10086", "Bai", "Zhao"}), labels(*page));
    auto first = std::dynamic_pointer_cast<SettingCellView>(page->tableView()->cellForRowAtIndexPath({0, 2}));
    // The row's key is the number with its country code: 13800138000 becomes +8613800138000. The
    // store is asked with the short form below and has to match both.
    EXPECT_EQ("+8613800138000", first->cellKey());

    // The button only raises the question. The row and the stored number stay until "Ok" is
    // tapped, which is why the row count is checked in between.
    first->touchOperationButton();
    auto alert = frontAlert();
    ASSERT_NE(nullptr, alert);
    EXPECT_EQ(platform::L("Are you sure to remove"), alert->title());
    EXPECT_EQ(3, page->tableView()->numberOfRowsInSection(0));  // nothing removed yet
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Ok")));
    EXPECT_EQ((std::vector<std::string>{"10086", "Bai"}), labels(*page));
    EXPECT_FALSE(store().isThisNumberExcludedFromSmartDial("13800138000"));
}

TEST_F(ExcludedPageTest, AddOffersContactsWithAFreeNumberAndTakesASingleFreeNumberAtOnce) {
    addContact(1, "All out", {"13800138000"});
    // Shares its first number with contact 1. That number is excluded, which leaves contact 1
    // nothing to offer and this one a single free number.
    addContact(2, "One free", {"13800138000", "13900139000"});
    addContact(3, "No phone", {});
    store().addItemsToExcludedList({"13800138000"});
    auto page = open();
    EXPECT_EQ(std::vector<int32_t>{2}, offered(*page));

    page->addButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    ASSERT_EQ("SelectViewController", topClass());
    auto picker = std::static_pointer_cast<SelectViewController>(navigation->topViewController());
    // The list is optional, so its presence is asserted before it is read.
    ASSERT_TRUE(picker->dataList());
    EXPECT_EQ(1u, picker->dataList()->size());
    navigation->popViewController(false);

    // Hands in the picker's result directly. Only 2 can add something: 3 has no phone and 99 is no
    // contact, and both have to be passed over without stopping the rest.
    page->selectViewFinish({2, 3, 99});
    settle();
    // With one free number there is nothing to choose, so no chooser is presented.
    EXPECT_EQ(nullptr, page->presentedViewController());
    EXPECT_TRUE(store().isThisNumberExcludedFromSmartDial("13900139000"));
    // Two rows for two numbers: 13800138000 counts once although two contacts have it.
    EXPECT_EQ(2, page->tableView()->numberOfRowsInSection(0));
    EXPECT_TRUE(offered(*page).empty());
}

TEST_F(ExcludedPageTest, TwoFreeNumbersOfThreeOpenTheChooser) {
    addContact(4, "Three", {"13800138000", "13900139000", "13700137000"});
    store().addItemsToExcludedList({"13800138000"});
    auto page = open();
    page->selectViewFinish({4});
    settle();
    auto chooser = std::dynamic_pointer_cast<CommonMultiSelectTableViewController>(page->presentedViewController());
    ASSERT_NE(nullptr, chooser);
    // One section for the contact, with its ID as data and its free numbers as items. The
    // confirmed ticks can thus be traced back to a contact and a phone.
    ASSERT_EQ(1u, chooser->data_list().size());
    const auto& section = *chooser->data_list()[0];
    EXPECT_EQ(4, section.data);
    EXPECT_EQ("Three", section.text);
    ASSERT_EQ(2u, section.items.size());
    // The first item is the contact's second phone, because the excluded one at position 0 is left
    // out. Positions count the contact's phones and not the items shown, so the two indexes must
    // not be mixed.
    EXPECT_EQ("13900139000", section.items[0]->text.value_or(""));
    EXPECT_EQ(1, section.items[0]->data);  // the phone's position

    // Confirmed with none ticked: nothing is added.
    chooser->finishSelect();
    // Lets the chooser go away before another one is presented from the same page.
    settle();
    EXPECT_EQ(1, page->tableView()->numberOfRowsInSection(0));

    page->selectViewFinish({4});
    settle();
    chooser = std::dynamic_pointer_cast<CommonMultiSelectTableViewController>(page->presentedViewController());
    ASSERT_NE(nullptr, chooser);
    // Item 1 is the phone at position 2, 13700137000. Only ticked items are added, so the other
    // free number has to stay out and the table grows from one row to two.
    chooser->data_list()[0]->items[1]->is_checked = true;
    chooser->finishSelect();
    settle();
    EXPECT_TRUE(store().isThisNumberExcludedFromSmartDial("13700137000"));
    EXPECT_FALSE(store().isThisNumberExcludedFromSmartDial("13900139000"));
    EXPECT_EQ(2, page->tableView()->numberOfRowsInSection(0));
}

}  // namespace
