/*
 * Checks a TableInterposer placed between a table and both its data source and its delegate. The
 * table then talks to the interposer alone, which passes on what the two originals implement and
 * keeps the methods its subclass claims through handles. The sample subclass claims row selection
 * and refuses odd rows, so a tap shows whether a claimed method and a forwarded one work together.
 * The second test removes the interposer again, and also tries one on a table that has neither
 * source nor delegate.
 */
#include <gtest/gtest.h>

#include <set>

#include "UITestSupport.h"
#include "platform/ui/TableInterposer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

namespace {

class ListSource : public TableViewDataSource {
public:
    // Of the optional methods the source offers the header title alone, so the other optional
    // answers have to come from the delegate or the interposer.
    bool implements(TableOptional m) const override { return m == TableOptional::TitleForHeaderInSection; }
    int numberOfRowsInSection(TableView&, int) override { return 30; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath ip) override {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, std::string("row"));
        cell->setTag(ip.row);
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, int) override { return "A"; }
};

class ListDelegate : public TableViewDelegate {
public:
    bool implements(TableOptional m) const override { return answers.count(m) > 0; }
    // Row 0 differs from the others, so a height of 90 proves the delegate was asked.
    double heightForRowAtIndexPath(TableView&, IndexPath ip) override { return ip.row == 0 ? 90 : 50; }
    void didSelectRowAtIndexPath(TableView&, IndexPath ip) override { selected.push_back(ip.row); }
    void scrollViewDidScroll(ScrollView&) override { ++scrolled; }
    // Decides what implements reports; the table has to be told of HeightForRow and DidSelectRow
    // before it uses them.
    std::set<TableOptional> answers{TableOptional::HeightForRow, TableOptional::DidSelectRow};
    std::vector<int> selected;
    int scrolled = 0;
};

// Claims row selection: every other row is refused.
class EveryOther : public TableInterposer {
public:
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView& t, IndexPath ip) override {
        // Asks the base first, so an answer from the list itself is respected: a refusal there
        // stays a refusal, and a redirected row is the one tested for being odd.
        auto answer = TableInterposer::willSelectRowAtIndexPath(t, ip);
        if (answer && answer->row % 2) return std::nullopt;
        return answer;
    }

protected:
    // Makes implements report this method as present although neither the source nor the delegate
    // offers it.
    bool handles(TableOptional m) const override { return m == TableOptional::WillSelectRow; }
};

class TableInterposerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        table = std::make_shared<TableView>(Rect{0, 0, 320, 480}, TableViewStyle::Plain);
        table->setDataSource(source);
        table->setTableDelegate(list);
        window->addSubview(table);
        // Comes after the source and delegate are set, because it takes over the places they hold,
        // and before the reload, so that the rows are already fetched through it.
        TableInterposer::interpose(interposer, table);
        table->reloadData();
        window->layoutIfNeeded();
    }
    std::shared_ptr<ListSource> source = std::make_shared<ListSource>();
    std::shared_ptr<ListDelegate> list = std::make_shared<ListDelegate>();
    std::shared_ptr<EveryOther> interposer = std::make_shared<EveryOther>();
    std::shared_ptr<TableView> table;
};

TEST_F(TableInterposerTest, AnswersForTheListAndKeepsWhatItClaims) {
    // One object fills both roles, so the two pointers, each cast back to the subclass, must be
    // the same.
    EXPECT_EQ(interposer.get(), dynamic_cast<EveryOther*>(table->dataSource().get()));
    EXPECT_EQ(interposer.get(), dynamic_cast<EveryOther*>(table->tableDelegate().get()));
    // What only the source or only the delegate implements still reaches it.
    for (auto m : {TableOptional::TitleForHeaderInSection, TableOptional::HeightForRow, TableOptional::DidSelectRow,
                   TableOptional::WillSelectRow})
        EXPECT_TRUE(interposer->implements(m)) << int(m);
    // Neither the source, the delegate nor the subclass offers this one, so the interposer must
    // not claim it.
    EXPECT_FALSE(interposer->implements(TableOptional::ViewForHeaderInSection));
    EXPECT_EQ(30, table->numberOfRowsInSection(0));
    EXPECT_DOUBLE_EQ(90, table->rectForRowAtIndexPath({0, 0}).size.height);
    EXPECT_EQ(std::optional<std::string>("A"), interposer->titleForHeaderInSection(*table, 0));

    // Row 0 starts where the header ends, which gives the header's height without writing it down.
    const double headerHeight = table->rectForRowAtIndexPath({0, 0}).origin.y;
    // Row 0 is 90 high and row 1 is 50, so 95 + 10 = 105 below the header falls in row 1, at 90 to
    // 140.
    EventInjector::tap({100, headerHeight + 95 + 10});  // row 1: refused
    EventInjector::tap({100, headerHeight + 10});       // row 0
    EXPECT_EQ(std::vector<int>{0}, list->selected);
    table->setContentOffset({0, 100});
    // The scroll callback belongs to the delegate's scroll view side and must pass through the
    // interposer too.
    EXPECT_GE(list->scrolled, 1);
}

TEST_F(TableInterposerTest, RemovalGivesBothBackAndAMissingSourceAnswersNoRows) {
    interposer->removeInterposer();
    EXPECT_EQ(source, table->dataSource());
    EXPECT_EQ(list, table->tableDelegate());
    EXPECT_FALSE(interposer->interposedTable());

    // A source that went away: no rows, nothing claimed in its name.
    auto alone = std::make_shared<EveryOther>();
    // Has neither source nor delegate, so the interposer finds nobody to pass calls to and must
    // answer by itself.
    auto bare = std::make_shared<TableView>(Rect{0, 0, 320, 480}, TableViewStyle::Plain);
    TableInterposer::interpose(alone, bare);
    EXPECT_EQ(0, alone->numberOfRowsInSection(*bare, 0));
    EXPECT_FALSE(alone->implements(TableOptional::HeightForRow));
    // Without a delegate to ask, the height falls back to the table's own rowHeight.
    EXPECT_DOUBLE_EQ(bare->rowHeight(), alone->heightForRowAtIndexPath(*bare, {0, 0}));
}

}  // namespace
