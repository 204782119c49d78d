/*
 * Checks TableView through injected taps, pans and swipes: cell reuse, selection, optional
 * methods, editing, delete confirmation, layout and accessories. Source serves as data source and
 * delegate at once and records what the table tells it; its implements answer decides which
 * optional methods the table may call. Tests change the row counts or those answers and then call
 * reloadData, so that the table asks again. Most positions follow from a 22-point header and
 * 44-point rows in a 320 by 568 table, and layoutIfNeeded runs before parts of a cell are measured
 * or tapped.
 */
#include <gtest/gtest.h>

#include <set>

#include "UITestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

namespace {

// HeightForRow is left out of the answers, so rows keep the table's 44 points until a test inserts
// it, even though the method is there.
class Source : public TableViewDataSource, public TableViewDelegate {
public:
    // One entry for each section, holding its number of rows.
    std::vector<int> rows{1000};
    // Counts the cells that had to be built; a cell taken from the reuse queue does not add to it.
    int made = 0;
    std::vector<IndexPath> selected;
    std::vector<Point> background;
    std::set<TableOptional> answers{TableOptional::NumberOfSections, TableOptional::DidSelectRow,
                                    TableOptional::DidTouchBackground, TableOptional::TitleForHeaderInSection};
    bool implements(TableOptional m) const override { return answers.count(m) > 0; }
    int numberOfSections(TableView&) override { return int(rows.size()); }
    int numberOfRowsInSection(TableView&, int s) override { return rows[size_t(s)]; }
    std::optional<std::string> titleForHeaderInSection(TableView&, int s) override {
        // Section 0 is titled "A", section 1 "B".
        return std::string(1, char('A' + s));
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath ip) override {
        // Asks for a used cell first and builds one only when the queue has none, which is what
        // keeps made near a screenful.
        auto cell = t.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, std::string("row"));
            ++made;
        }
        // Set on reused cells as well, so the tag names the row shown now. Row 3 of section 1
        // gives 100003; in section 0 the tag is simply the row, which the scrolling test relies
        // on.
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
    // Passed on and not fixed to true, otherwise the table would call optional methods that the
    // inner source does not offer.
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
    // Takes the header away, so the content is the rows alone: 1000 * 44 = 44000.
    source->answers.erase(TableOptional::TitleForHeaderInSection);
    table->reloadData();
    EXPECT_DOUBLE_EQ(44000, table->contentSize().height);
    // The whole-number division gives 12 full rows, and one more covers the remaining 40 points:
    // 13.
    size_t screenful = size_t(568 / 44) + 1;
    // made also includes cells from the fixture's first load, so the reload above must not have
    // built a second set.
    EXPECT_LE(size_t(source->made), screenful + 1);
    while (table->contentOffset().y < table->maximumContentOffset().y) {
        // Each pass drags by 400 points and then lets the glide finish, so rows keep leaving and
        // entering as they would under a finger.
        EventInjector::pan({160, 500}, {160, 100}, 0.3, 10);
        EventInjector::advanceClock(2);
    }
    EXPECT_DOUBLE_EQ(44000 - 568, table->contentOffset().y);
    // One more cell is allowed than before, since a moving view can cut a row at both its top and
    // bottom edges.
    EXPECT_LE(size_t(source->made), screenful + 2);
    auto rows = table->indexPathsForVisibleRows();
    EXPECT_EQ((IndexPath{0, 999}), rows.back());
    for (auto& c : table->visibleCells()) {
        auto ip = table->indexPathForCell(*c);
        ASSERT_TRUE(ip);
        // A cell that was reused without being filled again would still carry the tag of its old
        // row.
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
    // y 30 lies in row 0 of the first section, which covers 22 to 66; y 400 on the next line is
    // past the last row, which ends at 264.
    EventInjector::tap({100, 30});
    EventInjector::tap({100, 400});
    EventInjector::tap({100, 10});  // the header: no row either
    // Lies in the first row of section 1, at 176 to 220.
    EventInjector::tap({100, 200});
    EXPECT_EQ((std::vector<IndexPath>{{0, 0}, {1, 0}}), source->selected);
    // The tap on the header counts as background as well, so there are two entries, the one at 400
    // first.
    ASSERT_EQ(2u, source->background.size());
    EXPECT_DOUBLE_EQ(400, source->background[0].y);
    EXPECT_TRUE(table->isBackgroundPoint({100, 400}));
    EXPECT_FALSE(table->isBackgroundPoint({100, 200}));
    EXPECT_EQ((IndexPath{1, 0}), table->indexPathForSelectedRow());
    EXPECT_TRUE(table->cellForRowAtIndexPath({1, 0})->isSelected());
    // Selecting the second row has released the first: one row is selected at a time here.
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->isSelected());
    // Takes the single character after the first six of the description, where the header's title
    // begins.
    EXPECT_EQ("A", std::static_pointer_cast<View>(table->headerViewForSection(0))->describeContent().substr(6, 1));
}

TEST_F(TableTest, ACellMayKeepATouchFromSelectionAndAPanSelectsNothing) {
    source->rows = {20};
    table->reloadData();
    table->cellForRowAtIndexPath({0, 1})->setKeepsTouchesFromSelection(true);
    // Past the header and row 0, 10 points into row 1, the row whose cell keeps its touches.
    EventInjector::tap({100, 22 + 44 + 10});
    EXPECT_TRUE(source->selected.empty());
    // The pan begins on a row that could be selected, so an empty list shows that a drag is not
    // taken for a tap.
    EventInjector::pan({100, 300}, {100, 200}, 0.3, 10);
    EXPECT_TRUE(source->selected.empty());
    EXPECT_GT(table->contentOffset().y, 0);
}

TEST_F(TableTest, OptionalMethodsAreCalledOnlyWhenImplementedAlsoThroughAProxy) {
    source->rows = {4};
    table->reloadData();
    EXPECT_DOUBLE_EQ(22 + 4 * 44, table->contentSize().height);  // heights not answered
    source->answers.insert(TableOptional::HeightForRow);
    // The table needs the reload to take up the changed answer; rows 0 to 3 then measure 40, 60,
    // 40 and 60.
    table->reloadData();
    EXPECT_DOUBLE_EQ(22 + 40 + 60 + 40 + 60, table->contentSize().height);

    auto proxy = std::make_shared<Proxy>(source);
    // Only the data source is replaced. The delegate is still the source itself, so header titles
    // and section counts now come by way of the proxy.
    table->setDataSource(proxy);
    table->reloadData();
    EXPECT_EQ(1, table->numberOfSections());
    EXPECT_NE(nullptr, table->headerViewForSection(0));
    source->answers.erase(TableOptional::TitleForHeaderInSection);
    table->reloadData();
    // The proxy passed on the withdrawn answer, so the table stopped asking for a title and made
    // no header.
    EXPECT_EQ(nullptr, table->headerViewForSection(0));
    source->answers.erase(TableOptional::NumberOfSections);
    // There are two sections' worth of counts here, so a table that called numberOfSections
    // regardless would report 2.
    source->rows = {2, 7};
    table->reloadData();
    EXPECT_EQ(1, table->numberOfSections());  // one section when not answered
}

TEST_F(TableTest, UpdatesSelectionEditingAndIndexTitles) {
    class Editable : public Source {
    public:
        std::vector<IndexPath> committed;
        // Adds three optional methods to those of Source, whose own answers still apply.
        bool implements(TableOptional m) const override {
            return m == TableOptional::CommitEditingStyle || m == TableOptional::CanEditRow ||
                   m == TableOptional::SectionIndexTitles || Source::implements(m);
        }
        bool canEditRowAtIndexPath(TableView&, IndexPath ip) override { return ip.row != 0; }
        void commitEditingStyle(TableView& t, TableViewCellEditingStyle, IndexPath ip) override {
            committed.push_back(ip);
            // The count has to drop before the table is told of the deletion, so that the table
            // and its source agree on the rows left.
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
    // Row 0 may not be edited, so asking to commit it must not reach the source.
    table->commitEditingForRow({0, 0});
    EXPECT_TRUE(e->committed.empty());
    table->commitEditingForRow({0, 3});
    EXPECT_EQ(9, table->numberOfRowsInSection(0));
    // Deleting row 3 moves the selected row 5 up to 4, and the selection is dropped, not carried
    // along.
    EXPECT_FALSE(table->indexPathForSelectedRow());  // the selected row moved

    EXPECT_EQ((std::vector<std::string>{"A", "B"}), table->sectionIndexTitles());
    table->touchSectionIndexTitle(1);
    // A section near the end cannot always reach the top. Section 1 starts at 22 + 9 * 44 = 418,
    // but 880 points of content in a 568-point view stop at 312, so 312 is expected.
    EXPECT_DOUBLE_EQ(std::min(table->rectForSection(1).minY(), table->maximumContentOffset().y),
                     table->contentOffset().y);
    EXPECT_GT(table->contentOffset().y, 0);

    table->scrollToRowAtIndexPath({1, 9}, TableViewScrollPosition::Bottom, false);
    EXPECT_DOUBLE_EQ(table->maximumContentOffset().y, table->contentOffset().y);
    // Two headers and two rows make 2 * (22 + 44) = 132 points, less than the view, so 0 is the
    // one offset left.
    e->rows = {1, 1};
    table->reloadData();  // the offset comes back within the content
    EXPECT_DOUBLE_EQ(0, table->contentOffset().y);
}

// A source whose rows after the first may be deleted, as the pages with row deletion are.
class Deletable : public Source {
public:
    std::vector<IndexPath> committed;
    std::optional<std::string> title;  // the delegate's button title, when it gives one
    // Switched off to imitate a source that offers no deletion at all, even though its rows may be
    // edited.
    bool commits = true;
    bool implements(TableOptional m) const override {
        if (m == TableOptional::CommitEditingStyle) return commits;
        // Without a title the method counts as not implemented, which makes the table use its own
        // wording.
        if (m == TableOptional::TitleForDeleteConfirmationButton) return title.has_value();
        return m == TableOptional::CanEditRow || Source::implements(m);
    }
    bool canEditRowAtIndexPath(TableView&, IndexPath ip) override { return ip.row != 0; }
    void commitEditingStyle(TableView& t, TableViewCellEditingStyle style, IndexPath ip) override {
        // Styles other than Delete change neither the rows nor the record.
        if (style != TableViewCellEditingStyle::Delete) return;
        committed.push_back(ip);
        // Lowered first, so that the source already has one row fewer when the table carries out
        // the deletion.
        --rows[size_t(ip.section)];
        t.deleteRowsAtIndexPaths({ip}, TableViewRowAnimation::Automatic);
    }
    std::string titleForDeleteConfirmationButton(TableView&, IndexPath) override { return title.value_or(""); }
};

class TableEditingTest : public TableTest {
protected:
    void SetUp() override {
        // Builds the window and the table, which the lines below then give a different source. The
        // inherited source object is no longer asked from here on.
        TableTest::SetUp();
        rows = std::make_shared<Deletable>();
        rows->rows = {30};
        table->setDataSource(rows);
        table->setTableDelegate(rows);
        table->reloadData();
        window->layoutIfNeeded();
    }
    // Row r of the one section (22-point header, 44-point rows), on the screen.
    static Point rowPoint(int r, double x = 160) { return {x, 22 + 44.0 * r + 22}; }
    // Taps the middle of the row's confirmation button, in window coordinates. A failed ASSERT
    // leaves this helper alone, and the calling test carries on.
    void tapConfirmation(IndexPath ip) {
        // The button gets its frame during layout; before that its middle would not be where it is
        // shown.
        window->layoutIfNeeded();
        auto cell = table->cellForRowAtIndexPath(ip);
        ASSERT_TRUE(cell && cell->deleteConfirmationButton());
        auto button = cell->deleteConfirmationButton();
        EventInjector::tap(button->convertPointToView({button->bounds().midX(), button->bounds().midY()}, nullptr));
    }
    std::shared_ptr<Deletable> rows;
};

TEST_F(TableEditingTest, InEditModeTheDeleteControlShowsTheConfirmationWhoseTapDeletesTheRow) {
    table->setEditing(true);
    // Cells take up the editing state in layout, so their controls are looked at after it.
    window->layoutIfNeeded();
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->showsDeleteControl());  // may not be deleted
    auto cell = table->cellForRowAtIndexPath({0, 3});
    ASSERT_TRUE(cell->showsDeleteControl());

    // x 19 is near the left edge, where the delete control sits; y is 22 + 3 * 44 + 22 = 176.
    EventInjector::tap(rowPoint(3, 19));
    EXPECT_EQ((IndexPath{0, 3}), table->deleteConfirmationRow());
    window->layoutIfNeeded();
    // Checks the cell as well as the table's record, since the two have to agree on whether the
    // button shows.
    ASSERT_TRUE(cell->showsDeleteConfirmation());
    EXPECT_EQ("删除", cell->deleteConfirmationButton()->currentTitle().value_or(""));  // the phone's own title
    // The button sits at the row's right edge; the content narrows for it.
    EXPECT_DOUBLE_EQ(320, cell->deleteConfirmationButton()->frame().maxX());
    EXPECT_LE(cell->contentView()->frame().maxX(), cell->deleteConfirmationButton()->frame().minX());

    // A touch anywhere else, the control again included, only hides the button.
    EventInjector::tap(rowPoint(5));
    EXPECT_FALSE(table->deleteConfirmationRow());
    EXPECT_FALSE(cell->showsDeleteConfirmation());
    // Two taps on the same control: the first shows the button, the second hides it.
    EventInjector::tap(rowPoint(3, 19));
    EventInjector::tap(rowPoint(3, 19));
    EXPECT_FALSE(table->deleteConfirmationRow());
    // Showing and hiding the confirmation must delete nothing; that takes a tap on the button
    // itself.
    EXPECT_TRUE(rows->committed.empty());

    EventInjector::tap(rowPoint(3, 19));
    tapConfirmation({0, 3});
    EXPECT_EQ((std::vector<IndexPath>{{0, 3}}), rows->committed);
    EXPECT_EQ(29, table->numberOfRowsInSection(0));
    // The confirmation went with its row; had the record stayed, it would point at the row that
    // moved up into place 3.
    EXPECT_FALSE(table->deleteConfirmationRow());
    table->setEditing(false);
}

TEST_F(TableEditingTest, ALeftSwipeShowsTheDeleteButtonOnlyWhereTheSourceLetsTheRowGo) {
    // One swipe and its conditions. The first case is the one that shows the button, and the
    // others each change one condition of it.
    struct Case {
        const char* what;
        int row;
        unsigned direction;
        bool commits, editing;
        bool shows;
    };
    const Case cases[] = {
        {"a left swipe on a deletable row", 2, SwipeDirection::Left, true, false, true},
        {"a right swipe", 2, SwipeDirection::Right, true, false, false},
        {"a row the source may not edit", 0, SwipeDirection::Left, true, false, false},
        {"a source that commits nothing", 2, SwipeDirection::Left, false, false, false},
        {"in edit mode (the control deletes there)", 2, SwipeDirection::Left, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the reload, so that the table asks a source already in the state of this
        // case.
        rows->commits = c.commits;
        table->setEditing(c.editing);
        table->reloadData();
        window->layoutIfNeeded();
        // Starts at x 250 and travels 120 points, so it stays within the row in either direction.
        EventInjector::swipe(rowPoint(c.row, 250), c.direction, 120);
        EXPECT_EQ(c.shows, table->deleteConfirmationRow().has_value());
        // A sideways swipe must not be taken for a vertical scroll, whether or not it shows the
        // button.
        EXPECT_DOUBLE_EQ(0, table->contentOffset().y);
        // Leaves no button open for the next case, where the first touch would merely hide it.
        table->hideDeleteConfirmation();
    }
    table->setEditing(false);
    // The checks below need deletion allowed, whatever the last case in the list has set.
    rows->commits = true;
    rows->title = "移除";  // the page's own title

    EventInjector::swipe(rowPoint(2, 250), SwipeDirection::Left, 120);
    window->layoutIfNeeded();
    auto cell = table->cellForRowAtIndexPath({0, 2});
    ASSERT_TRUE(cell->showsDeleteConfirmation());
    EXPECT_EQ("移除", cell->deleteConfirmationButton()->currentTitle().value_or(""));
    // The content makes way for the button.
    EXPECT_GT(cell->deleteConfirmationWidth(), 0);
    EXPECT_LE(cell->contentView()->frame().maxX(), cell->deleteConfirmationButton()->frame().minX());
    // A tap on another row hides the button and selects nothing.
    EventInjector::tap(rowPoint(6));
    EXPECT_FALSE(table->deleteConfirmationRow());
    // The touch is used up by hiding the button, so row 6 is not selected by it.
    EXPECT_TRUE(rows->selected.empty());
    // The content regains its full width of 320 in layout, so that has to run before the frame is
    // read.
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(320, cell->contentView()->frame().maxX());

    EventInjector::swipe(rowPoint(2, 250), SwipeDirection::Left, 120);
    tapConfirmation({0, 2});
    EXPECT_EQ((std::vector<IndexPath>{{0, 2}}), rows->committed);
    // Neither the swipe nor the tap on the button may count as a tap on the row.
    EXPECT_TRUE(rows->selected.empty());
    // A vertical drag still scrolls.
    EventInjector::pan(rowPoint(8), rowPoint(2), 0.3, 10);
    EventInjector::advanceClock(2);
    // The drag ran from row 8 up to row 2, 6 * 44 = 264 points, with deletion still allowed on
    // these rows.
    EXPECT_GT(table->contentOffset().y, 0);
}

TEST_F(TableTest, ACellHandedOutAgainIsLaidOutAgainEvenWithAnUnchangedFrame) {
    // Its layout puts the label at 35; filling it puts the label at 12 (as rows that place
    // their parts while filling and again in layout do).
    class Placed : public TableViewCell {
    public:
        using TableViewCell::TableViewCell;
        void layoutSubviews() override {
            // The base layout comes first, so that placing the label at 35 has the last word.
            TableViewCell::layoutSubviews();
            textLabel()->setFrame({35, 0, 100, 44});
        }
    };
    class Filling : public Source {
    public:
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath) override {
            // Has its own identifier, so the plain cells queued under "row" are never handed out
            // here.
            auto cell = t.dequeueReusableCellWithIdentifier("placed");
            if (!cell) cell = std::make_shared<Placed>(TableViewCellStyle::Default, std::string("placed"));
            // Moves the label at each filling, reused cells included. If a reused cell were not
            // laid out again, its label would be found at 12 and not at 35.
            cell->textLabel()->setFrame({12, 0, 100, 44});
            return cell;
        }
    };
    auto filling = std::make_shared<Filling>();
    filling->rows = {30};
    table->setDataSource(filling);
    table->reloadData();
    for (int round = 0; round < 2; ++round) {  // new cells, then the same cells reused
        window->layoutIfNeeded();
        for (const auto& cell : table->visibleCells()) EXPECT_DOUBLE_EQ(35, cell->textLabel()->frame().minX());
        // The same rows come back at the same places, so no frame changes; being handed out again
        // must itself be enough to ask for layout.
        table->reloadData();
    }
}

TEST_F(TableTest, CellsDrawTheirStandardAccessoriesAndTheDetailButtonTellsTheDelegate) {
    class Accessories : public Source {
    public:
        std::vector<IndexPath> detailTapped;
        bool implements(TableOptional m) const override {
            return m == TableOptional::AccessoryButtonTapped || Source::implements(m);
        }
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath ip) override {
            // Source finds or builds the cell and tags it; what is added here is the accessory.
            auto cell = Source::cellForRowAtIndexPath(t, ip);
            static const TableViewCellAccessoryType kTypes[] = {
                TableViewCellAccessoryType::Checkmark, TableViewCellAccessoryType::DisclosureIndicator,
                TableViewCellAccessoryType::DetailButton, TableViewCellAccessoryType::DetailDisclosureButton,
                TableViewCellAccessoryType::None};
            // Set for each row, None included, so a reused cell cannot keep the accessory of its
            // former row. Rows 0 to 4 get one type each, in the order of the list.
            cell->setAccessoryType(kTypes[ip.row % 5]);
            return cell;
        }
        void accessoryButtonTappedForRowWithIndexPath(TableView&, IndexPath ip) override { detailTapped.push_back(ip); }
    };
    auto source2 = std::make_shared<Accessories>();
    source2->rows = {5};
    // With no header, row 0 starts at the top of the table.
    source2->answers.erase(TableOptional::TitleForHeaderInSection);
    table->setDataSource(source2);
    table->setTableDelegate(source2);
    table->reloadData();
    window->layoutIfNeeded();
    // Follows the order of the first four types above, so r picks both a row and the name its
    // accessory must give.
    const char* kNames[] = {"checkmark", "disclosure", "detail", "detail disclosure"};
    for (int r = 0; r < 4; ++r) {
        auto accessory = table->cellForRowAtIndexPath({0, r})->standardAccessoryView();
        ASSERT_TRUE(accessory) << kNames[r];
        EXPECT_EQ(kNames[r], accessory->describeContent());
        // Standard accessories end flush with the right edge of the 320-point row.
        EXPECT_DOUBLE_EQ(320, accessory->frame().maxX());
    }
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 4})->standardAccessoryView());
    // The checkmark is drawn in the tint colour.
    auto checked = table->cellForRowAtIndexPath({0, 0});
    auto image = Renderer::renderView(*checked->standardAccessoryView(), 1);
    bool tinted = false;
    // The mask drops the alpha byte and compares the colour alone. One matching pixel is enough,
    // since the edges of the mark may be blended.
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x) tinted |= (image->pixelAt(x, y) & 0xffffffu) == 0x007affu;
    EXPECT_TRUE(tinted);

    // A tap on the checkmark or the chevron selects the row; one on the detail button does not.
    auto at = [&](int r) {
        auto v = table->cellForRowAtIndexPath({0, r})->standardAccessoryView();
        return v->convertPointToView({v->bounds().midX(), v->bounds().midY()}, nullptr);
    };
    EventInjector::tap(at(0));
    EventInjector::tap(at(2));
    EXPECT_EQ((std::vector<IndexPath>{{0, 0}}), source2->selected);
    // The tap on row 2 went to the delegate as a detail tap and is missing from the selected rows;
    // the one on row 0 did the opposite.
    EXPECT_EQ((std::vector<IndexPath>{{0, 2}}), source2->detailTapped);
    // Changing the type replaces what is drawn; an accessory view of the cell's own wins.
    checked->setAccessoryType(TableViewCellAccessoryType::None);
    EXPECT_FALSE(checked->standardAccessoryView());
    // The type is set back to Checkmark first, so the missing standard view below can be due only
    // to the cell's own accessory view.
    checked->setAccessoryType(TableViewCellAccessoryType::Checkmark);
    checked->setAccessoryView(std::make_shared<View>(Rect{0, 0, 20, 20}));
    EXPECT_FALSE(checked->standardAccessoryView());
}

}  // namespace
