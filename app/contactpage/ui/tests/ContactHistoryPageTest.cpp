/*
 * Checks the call history page against real rows of the call log: what it shows with no calls, how
 * calls are grouped into days and worded, and what editing changes. A test builds the model and
 * the day list, gives them to page() and then calls show(), after which the table and header bar
 * can be read. The page does not carry out taps or deletions itself; they reach opener_, whose
 * calls list records the method and its argument in order.
 */
#include <gtest/gtest.h>

#include "ContactPagesFixture.h"
#include "app/contactpage/ContactHistoryInfo.h"
#include "app/contactpage/ContactInfoModelUtil.h"
#include "app/contactpage/ContactInfoUtil.h"
#include "app/contactpage/ui/ContactHistoryCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

class ContactHistoryPageTest : public ContactPagesTest {
protected:
    // The delegate, model and days are set before the page is shown, so its views are first built
    // from complete data.
    std::shared_ptr<ContactHistoryViewController> page(const std::shared_ptr<ContactInfoModel>& model,
                                                       ContactInfoModelUtil::Days days) {
        auto p = std::make_shared<ContactHistoryViewController>();
        p->setDelegate(opener_);
        p->infoModel = model;
        p->callList = std::move(days);
        return p;
    }
    // Asks the page for the cell directly, so a row need not be on screen. The page must have been
    // shown, since the table is passed along.
    static std::shared_ptr<ContactHistoryCell> cellAt(ContactHistoryViewController& p, platform::IndexPath ip) {
        return std::static_pointer_cast<ContactHistoryCell>(p.cellForRowAtIndexPath(*p.tableView(), ip));
    }
};

TEST_F(ContactHistoryPageTest, NoCallsShowTheNoRecordViewWithoutEdit) {
    auto model = ContactInfoModelUtil::getContactInfoModelByPhoneNumber("02087654321");
    auto p = page(model, ContactInfoModelUtil::getCallListByPhoneNumber("02087654321"));
    show(p);
    EXPECT_FALSE(p->noRecordView()->isHidden());
    EXPECT_TRUE(p->tableView()->isHidden());
    EXPECT_EQ(ContactHistoryHeaderBar::kNoCalls, p->headerBar()->mode());
    EXPECT_TRUE(p->headerBar()->rightButton()->isHidden());
    EXPECT_TRUE(p->headerBar()->leftButton()->currentImage());
    EXPECT_EQ("02087654321", p->headerBar()->titleLabel()->text());
    // A number's bar takes the colour of index 0; the bar is 65 high at 8.4.
    EXPECT_EQ(ContactInfoUtil::personColor(0), p->headerBar()->backgroundColor());
    EXPECT_EQ(65, p->headerBar()->frame().size.height);
    std::vector<std::string> texts;
    // The cast is unchecked, so it relies on the view holding labels only. The comparison below
    // also fixes their number and order.
    for (const auto& v : p->noRecordView()->subviews())
        texts.push_back(std::static_pointer_cast<platform::Label>(v)->text());
    EXPECT_EQ((std::vector<std::string>{"a", ContactHistoryViewController::kNoRecordText}), texts);
}

TEST_F(ContactHistoryPageTest, DaysMakeSectionsAndEveryTapGoesToTheOwner) {
    const int64_t today = midnight(2015, 3, 7);
    // The wall clock is set to 15:00 on the chosen day, so that "Today" and the dated title do not
    // depend on when the test runs.
    clock().setWallTime(static_cast<double>(today + 15 * 3600));
    const int32_t id = addPerson([](ab::Person& p) { p.setText(ab::kPersonFirstNameProperty, "Ann"); });
    // The calls are added oldest first within the day, while the page is expected to list the
    // newest first. This one, at 09:05, therefore ends up in row 2, and its 65 seconds read 01:05.
    const int32_t first = addRow(id, "13800138000", 0, static_cast<int32_t>(today + 9 * 3600 + 5 * 60), 65);
    // 3723 seconds are 1 * 3600 + 2 * 60 + 3, which gives the 01:02:03 expected in row 1.
    addRow(id, "13800138000", 1, static_cast<int32_t>(today + 10 * 3600), 3723);
    addRow(id, "+8613800138000", 2, static_cast<int32_t>(today + 14 * 3600 + 30 * 60));
    // Two days back plus one hour is 01:00 on 5 March, which puts this call in a section of its
    // own titled 2015-03-05.
    addRow(id, "13800138000", 0, static_cast<int32_t>(today - 2 * 86400 + 3600));
    // Marks only the 09:05 call, so that its voipLabel can be told from the newest call's by both
    // text and colour.
    sql("UPDATE calllog SET ifVoip = 1 WHERE rowId = " + std::to_string(first));

    auto p =
        page(ContactInfoModelUtil::getContactInfoModelByPersonId(id), ContactInfoModelUtil::getCallListByPersonId(id));
    show(p);
    auto table = p->tableView();
    EXPECT_TRUE(p->noRecordView()->isHidden());
    // Stops the test if a section is missing, because the titles and cells below are read from
    // both.
    ASSERT_EQ(2, table->numberOfSections());
    EXPECT_EQ(3, table->numberOfRowsInSection(0));
    EXPECT_EQ(1, table->numberOfRowsInSection(1));
    EXPECT_EQ(60, table->rowHeight());
    auto title = [&](int section) {
        auto header = p->viewForHeaderInSection(*table, section);
        return std::static_pointer_cast<platform::Label>(header->subviews().at(0))->text();
    };
    EXPECT_EQ("Today", title(0));
    EXPECT_EQ("2015-03-05", title(1));
    EXPECT_EQ("Ann", p->headerBar()->titleLabel()->text());

    // Rows: the time with its word, the number in its display grouping, the duration; the mark by kind.
    auto newest = cellAt(*p, {0, 0});
    EXPECT_EQ("contact_info_afternoon 14:30", newest->mainLabel()->text());
    EXPECT_EQ("+86 138-0013-8000", newest->subLabel()->text());
    EXPECT_EQ("0", newest->voipLabel()->text());
    auto hour = cellAt(*p, {0, 1});
    EXPECT_EQ("01:02:03", hour->timeLabel()->text());
    auto free = cellAt(*p, {0, 2});
    EXPECT_EQ("contact_info_morning 09:05", free->mainLabel()->text());
    EXPECT_EQ("01:05", free->timeLabel()->text());
    EXPECT_EQ("o", free->voipLabel()->text());
    EXPECT_NE(newest->voipLabel()->textColor(), free->voipLabel()->textColor());
    // The line separates rows within a section, so it is missing on row 2 of three and on the
    // single row of the second day.
    EXPECT_FALSE(newest->bottomLine()->isHidden());
    EXPECT_TRUE(free->bottomLine()->isHidden());
    EXPECT_TRUE(cellAt(*p, {1, 0})->bottomLine()->isHidden());

    // A tap on a row, a swipe delete (one deleteCallLog: and no change to the list).
    p->didSelectRowAtIndexPath(*table, {0, 2});
    // The opener only records the request, so the list still has three rows; removing the call and
    // refreshing is the owner's job.
    table->commitEditingForRow({0, 0});
    EXPECT_EQ(3, table->numberOfRowsInSection(0));
    platform::EventInjector::tap(centreOnScreen(*p->headerBar()->rightButton()));
    platform::EventInjector::tap(centreOnScreen(*p->headerBar()->leftButton()));
    const auto top = p->callList[0]->dateArray[0]->rowID;
    // The number after a header action is the bar's mode, 0 here. Comparing the whole list also
    // shows that no tap was reported twice.
    EXPECT_EQ((std::vector<std::string>{"onSelectHistoryCell:" + std::to_string(first),
                                        "deleteCallLog:" + std::to_string(top), "headerRightButtonAction:0",
                                        "headerLeftButtonAction:0"}),
              opener_->calls);
}

TEST_F(ContactHistoryPageTest, EditingMovesRowsAndTheHeaderShowsTheMode) {
    const int32_t id = addPerson([](ab::Person& p) { p.setText(ab::kPersonFirstNameProperty, "Ann"); });
    addRow(id, "13800138000", 0, kNow);
    addRow(id, "13800138000", 0, kNow - 10);
    auto p =
        page(ContactInfoModelUtil::getContactInfoModelByPersonId(id), ContactInfoModelUtil::getCallListByPersonId(id));
    show(p);
    auto bar = p->headerBar();
    EXPECT_EQ("Edit", bar->rightButton()->currentTitle().value_or(""));

    // What the opener does on Edit: mode 1 and editing.
    p->refreshHeaderMode(ContactHistoryHeaderBar::kEditing);
    // The mode changes the bar and this call the table; neither does the other's part, so the
    // opener needs both.
    p->showEditingMode();
    EXPECT_TRUE(p->tableView()->isEditing());
    EXPECT_EQ("Done", bar->rightButton()->currentTitle().value_or(""));
    EXPECT_EQ("Delete", bar->leftButton()->currentTitle().value_or(""));
    EXPECT_FALSE(bar->leftButton()->currentImage());
    // The cell is taken from the table this time, so the layout has to run first for it to exist
    // with its editing frames.
    p->tableView()->layoutIfNeeded();
    auto row = std::static_pointer_cast<ContactHistoryCell>(p->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    // Editing moves the mark 40 to the right, from 16 to 56; the check after exitEditingMode
    // expects it back at 16.
    EXPECT_EQ(56, row->voipLabel()->frame().origin.x);
    EXPECT_EQ(80, row->mainLabel()->frame().origin.x);
    EXPECT_EQ(80, row->subLabel()->frame().origin.x);
    EXPECT_EQ(80, row->bottomLine()->frame().origin.x);
    EXPECT_EQ(320 - 140, row->timeLabel()->frame().origin.x);
    platform::EventInjector::tap(centreOnScreen(*bar->leftButton()));
    // The same button now reports mode 1, which is how the owner tells Delete from going back.
    EXPECT_EQ(std::vector<std::string>{"headerLeftButtonAction:1"}, opener_->calls);

    // After a deletion the owner refreshes: the header reads "Edit", the table stays editing.
    p->callList = ContactInfoModelUtil::getCallListByPersonId(id);
    p->refreshView();
    EXPECT_EQ("Edit", bar->rightButton()->currentTitle().value_or(""));
    EXPECT_TRUE(p->tableView()->isEditing());

    p->exitEditingMode();
    EXPECT_FALSE(p->tableView()->isEditing());
    EXPECT_EQ(16, row->voipLabel()->frame().origin.x);
    // Other modes are only stored.
    p->refreshHeaderMode(7);
    EXPECT_EQ(7, bar->mode());
    EXPECT_EQ("Edit", bar->rightButton()->currentTitle().value_or(""));

    // Earlier records are cleared so that the final comparison sees only what the release itself
    // causes.
    opener_->calls.clear();
    // The window and p both hold the page, so both must let go before its destructor can run. The
    // bar is still held here, which shows that it does not keep the page alive.
    window_->setRootViewController(nullptr);
    p.reset();
    row.reset();
    EXPECT_EQ(std::vector<std::string>{"deallocHistoryViewController"}, opener_->calls);
}

}  // namespace
