#include <gtest/gtest.h>

#include <set>

#include "UITestSupport.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

namespace {

class Source : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<int> rows{1000};
    int made = 0;
    std::vector<IndexPath> selected;
    std::vector<Point> background;
    std::set<TableOptional> answers{TableOptional::NumberOfSections, TableOptional::DidSelectRow,
                                    TableOptional::DidTouchBackground, TableOptional::TitleForHeaderInSection};
    bool implements(TableOptional m) const override { return answers.count(m) > 0; }
    int numberOfSections(TableView&) override { return int(rows.size()); }
    int numberOfRowsInSection(TableView&, int s) override { return rows[size_t(s)]; }
    std::optional<std::string> titleForHeaderInSection(TableView&, int s) override {
        return std::string(1, char('A' + s));
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath ip) override {
        auto cell = t.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, std::string("row"));
            ++made;
        }
        cell->setTag(ip.section * 100000 + ip.row);
        return cell;
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath ip) override { selected.push_back(ip); }
    void didTouchBackground(TableView&, Point p) override { background.push_back(p); }
    double heightForRowAtIndexPath(TableView&, IndexPath ip) override { return ip.row % 2 ? 60 : 40; }
};

// Stands between a table and its source, answering "implements" as the source does.
class Proxy : public TableViewDataSource {
public:
    explicit Proxy(std::shared_ptr<Source> s) : inner(std::move(s)) {}
    bool implements(TableOptional m) const override { return inner->implements(m); }
    int numberOfSections(TableView& t) override { return inner->numberOfSections(t); }
    int numberOfRowsInSection(TableView& t, int s) override { return inner->numberOfRowsInSection(t, s); }
    std::optional<std::string> titleForHeaderInSection(TableView& t, int s) override {
        return inner->titleForHeaderInSection(t, s);
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath ip) override {
        return inner->cellForRowAtIndexPath(t, ip);
    }
    std::shared_ptr<Source> inner;
};

class TableTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        source = std::make_shared<Source>();
        table = std::make_shared<TableView>(Rect{0, 0, 320, 568}, TableViewStyle::Plain);
        table->setDataSource(source);
        table->setTableDelegate(source);
        window->addSubview(table);
        table->reloadData();
    }
    std::shared_ptr<Source> source;
    std::shared_ptr<TableView> table;
};

TEST_F(TableTest, ScrolledToItsEndMakesAboutAScreenfulOfCells) {
    source->answers.erase(TableOptional::TitleForHeaderInSection);
    table->reloadData();
    EXPECT_DOUBLE_EQ(44000, table->contentSize().height);
    size_t screenful = size_t(568 / 44) + 1;
    EXPECT_LE(size_t(source->made), screenful + 1);
    while (table->contentOffset().y < table->maximumContentOffset().y) {
        EventInjector::pan({160, 500}, {160, 100}, 0.3, 10);
        EventInjector::advanceClock(2);
    }
    EXPECT_DOUBLE_EQ(44000 - 568, table->contentOffset().y);
    EXPECT_LE(size_t(source->made), screenful + 2);
    auto rows = table->indexPathsForVisibleRows();
    EXPECT_EQ((IndexPath{0, 999}), rows.back());
    for (auto& c : table->visibleCells()) {
        auto ip = table->indexPathForCell(*c);
        ASSERT_TRUE(ip);
        EXPECT_EQ(ip->row, c->tag());
        EXPECT_EQ(table->rectForRowAtIndexPath(*ip), c->frame());
    }
}

TEST_F(TableTest, ATapOnTheEmptyAreaIsToldFromATapOnARow) {
    source->rows = {3, 2};
    table->reloadData();
    // A header 22, rows 0..132, B header 154..176, rows to 264, then nothing.
    EXPECT_EQ((Rect{0, 22, 320, 44}), table->rectForRowAtIndexPath({0, 0}));
    EXPECT_EQ((Rect{0, 176, 320, 44}), table->rectForRowAtIndexPath({1, 0}));
    EventInjector::tap({100, 30});
    EventInjector::tap({100, 400});
    EventInjector::tap({100, 10});  // the header: no row either
    EventInjector::tap({100, 200});
    EXPECT_EQ((std::vector<IndexPath>{{0, 0}, {1, 0}}), source->selected);
    ASSERT_EQ(2u, source->background.size());
    EXPECT_DOUBLE_EQ(400, source->background[0].y);
    EXPECT_TRUE(table->isBackgroundPoint({100, 400}));
    EXPECT_FALSE(table->isBackgroundPoint({100, 200}));
    EXPECT_EQ((IndexPath{1, 0}), table->indexPathForSelectedRow());
    EXPECT_TRUE(table->cellForRowAtIndexPath({1, 0})->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->isSelected());
    EXPECT_EQ("A", std::static_pointer_cast<View>(table->headerViewForSection(0))->describeContent().substr(6, 1));
}

TEST_F(TableTest, ACellMayKeepATouchFromSelectionAndAPanSelectsNothing) {
    source->rows = {20};
    table->reloadData();
    table->cellForRowAtIndexPath({0, 1})->setKeepsTouchesFromSelection(true);
    EventInjector::tap({100, 22 + 44 + 10});
    EXPECT_TRUE(source->selected.empty());
    EventInjector::pan({100, 300}, {100, 200}, 0.3, 10);
    EXPECT_TRUE(source->selected.empty());
    EXPECT_GT(table->contentOffset().y, 0);
}

TEST_F(TableTest, OptionalMethodsAreCalledOnlyWhenImplementedAlsoThroughAProxy) {
    source->rows = {4};
    table->reloadData();
    EXPECT_DOUBLE_EQ(22 + 4 * 44, table->contentSize().height);  // heights not answered
    source->answers.insert(TableOptional::HeightForRow);
    table->reloadData();
    EXPECT_DOUBLE_EQ(22 + 40 + 60 + 40 + 60, table->contentSize().height);

    auto proxy = std::make_shared<Proxy>(source);
    table->setDataSource(proxy);
    table->reloadData();
    EXPECT_EQ(1, table->numberOfSections());
    EXPECT_NE(nullptr, table->headerViewForSection(0));
    source->answers.erase(TableOptional::TitleForHeaderInSection);
    table->reloadData();
    EXPECT_EQ(nullptr, table->headerViewForSection(0));
    source->answers.erase(TableOptional::NumberOfSections);
    source->rows = {2, 7};
    table->reloadData();
    EXPECT_EQ(1, table->numberOfSections());  // one section when not answered
}

TEST_F(TableTest, UpdatesSelectionEditingAndIndexTitles) {
    class Editable : public Source {
    public:
        std::vector<IndexPath> committed;
        bool implements(TableOptional m) const override {
            return m == TableOptional::CommitEditingStyle || m == TableOptional::CanEditRow ||
                   m == TableOptional::SectionIndexTitles || Source::implements(m);
        }
        bool canEditRowAtIndexPath(TableView&, IndexPath ip) override { return ip.row != 0; }
        void commitEditingStyle(TableView& t, TableViewCellEditingStyle, IndexPath ip) override {
            committed.push_back(ip);
            --rows[size_t(ip.section)];
            t.deleteRowsAtIndexPaths({ip}, TableViewRowAnimation::Automatic);
        }
        std::vector<std::string> sectionIndexTitles(TableView&) override { return {"A", "B"}; }
    };
    auto e = std::make_shared<Editable>();
    e->rows = {10, 10};
    table->setDataSource(e);
    table->setTableDelegate(e);
    table->reloadData();
    table->selectRowAtIndexPath(IndexPath{0, 5}, false, TableViewScrollPosition::None);
    EXPECT_TRUE(e->selected.empty());  // from code: no delegate call
    EXPECT_EQ(TableViewCellEditingStyle::None, table->editingStyleForRow({0, 0}));
    table->commitEditingForRow({0, 0});
    EXPECT_TRUE(e->committed.empty());
    table->commitEditingForRow({0, 3});
    EXPECT_EQ(9, table->numberOfRowsInSection(0));
    EXPECT_FALSE(table->indexPathForSelectedRow());  // the selected row moved

    EXPECT_EQ((std::vector<std::string>{"A", "B"}), table->sectionIndexTitles());
    table->touchSectionIndexTitle(1);
    EXPECT_DOUBLE_EQ(std::min(table->rectForSection(1).minY(), table->maximumContentOffset().y),
                     table->contentOffset().y);
    EXPECT_GT(table->contentOffset().y, 0);

    table->scrollToRowAtIndexPath({1, 9}, TableViewScrollPosition::Bottom, false);
    EXPECT_DOUBLE_EQ(table->maximumContentOffset().y, table->contentOffset().y);
    e->rows = {1, 1};
    table->reloadData();  // the offset comes back within the content
    EXPECT_DOUBLE_EQ(0, table->contentOffset().y);
}

}  // namespace
