// The contact search results page: rows and their heights, rows reused under a new
// identifier showing their own hits, the photo-area button and the long-press mode, and
// a contact change from a worker asking for one new search on the main thread.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/contactlist/ui/ContactSearchResultCell.h"
#include "app/contactlist/ui/SearchResultViewController.h"
#include "app/contactpage/ui/ContactInfoManager.h"
#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/tests/ContactFixture.h"
#include "app/numbers/SearchResultModel.h"
#include "app/search/SearchItemModel.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/uikit/controls/ZVDrawRichText.h"
#include "app/uikit/controls/ZVRichLabel.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// Drives a real search results page inside a window and navigation controller, using injected
// touches, a fake clock and an owner that counts what the page asks of it. The fixture builds the
// window, controllers and page in SetUp; showHits then feeds a result whose row r holds person 101
// + r, so a row can be checked against its position alone. Tests read back cells, row rectangles,
// the long-press controller and the owner's counters. Gestures take effect through the clock and
// the queues, so each injected tap or pan is followed by settle before anything is checked.
class RecordingOwner : public SearchResultViewDelegate {
public:
    void resignKeyboard() override { ++resigned; }
    void research() override {
        ++researched;
        // Stays false once a call has come in off the main queue, so a later call on it cannot
        // hide the earlier one.
        researchedOnMain = researchedOnMain && platform::Queue::main()->isCurrent();
    }
    int resigned = 0;
    std::atomic<int> researched{0};
    // Starts true, so it says something only together with a nonzero researched.
    bool researchedOnMain = true;
};

}  // namespace

class SearchResultPageTest : public ContactTest {
public:
    // As a member it exists before SetUp runs and until after TearDown, so it covers the whole
    // life of the page.
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        ContactTest::SetUp();
        // The fake clock goes in before any view is built, and time then moves when a test
        // advances it.
        platform::Clock::install(std::make_shared<platform::FakeClock>(1'700'000'000.0));
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        root_ = std::make_shared<platform::ViewController>();
        nav_ = std::make_shared<platform::NavigationController>(root_);
        auto app = std::make_shared<ZuviDialerAppDelegate>();
        // The app context and the window are given the same navigation controller.
        appContext_.navigation = nav_;
        platform::Application::sharedApplication().setDelegate(app);
        window_->setRootViewController(nav_);
        page_ = std::make_shared<SearchResultViewController>();
        // The fixture keeps its own reference to owner_, so the delegate and its counters outlive
        // the page, which TearDown releases first.
        page_->setDelegate(owner_);
        // The page's view is placed directly in the root view; the page itself is not pushed on
        // the navigation stack.
        root_->view()->addSubview(page_->view());
    }
    void TearDown() override {
        page_.reset();
        // The manager is shared by the whole process, so a person id left in it would carry over
        // into the next test.
        ContactInfoManager::instance()->resetForTesting();
        window_->setRootViewController(nullptr);
        window_.reset();
        nav_.reset();
        root_.reset();
        platform::Application::sharedApplication().resetForTesting();
        // The base fixture is taken down last, the reverse of SetUp, after the page and window
        // built on top of it are released.
        ContactTest::TearDown();
    }

    // Hits of persons 101, 102, … named after their person id.
    void showHits(int count) {
        auto result = std::make_shared<SearchResultModel>();
        result->searchKey = "z";
        for (int i = 0; i < count; ++i) {
            auto hit = std::make_shared<SearchItemModel>();
            // Row 2, for example, is person 103, named Zed 103, with number 13900001002. Counting
            // from 101 keeps these ids apart from the 0 that shownPerson returns for no hit.
            hit->personID = 101 + i;
            hit->name = "Zed " + std::to_string(101 + i);
            hit->number = "1390000" + std::to_string(1000 + i);
            hit->hitNameInfo = {0};
            result->searchResults.emplace_back(hit);
        }
        page_->refreshMyResult(result);
        // Lays the table out at once, so callers can read cells and row rectangles without pumping
        // the queue first.
        table().layoutIfNeeded();
    }
    platform::TableView& table() { return *page_->m_tableview(); }
    int rows() { return table().numberOfRowsInSection(0); }
    std::shared_ptr<ContactSearchResultCell> cellAt(int row) {
        // Null when there is no cell for the row or it is of another class, so callers assert on
        // the result before using it.
        return std::dynamic_pointer_cast<ContactSearchResultCell>(table().cellForRowAtIndexPath({0, row}));
    }
    static int32_t shownPerson(const ContactSearchResultCell& cell) {
        // The pointer form of any_cast gives null instead of throwing when the cell holds nothing
        // or data of another type; that case and a null hit both come back as 0.
        const auto* hit = std::any_cast<std::shared_ptr<SearchItemModel>>(&cell.currentData());
        return hit && *hit ? (*hit)->personID : 0;
    }
    // A point of the row in the window: its photo area or its middle.
    platform::Point photoPoint(int row) {
        // The rectangle is read at the time of the call, so the point follows rows that have moved
        // because a strip opened above them or the table scrolled.
        auto r = table().rectForRowAtIndexPath({0, row});
        return table().convertPointToView({r.origin.x + 25, r.origin.y + 25}, nullptr);
    }
    platform::Point middlePoint(int row) {
        // 28 is half of the closed row height of 56, and 200 lies far to the right of the 25 used
        // for the photo area.
        auto r = table().rectForRowAtIndexPath({0, row});
        return table().convertPointToView({r.origin.x + 200, r.origin.y + 28}, nullptr);
    }
    void settle() {
        // The clock moves first so that work waiting on it is due when the queue is pumped. A
        // failed ASSERT here leaves this helper but not the calling test, which runs on and is
        // reported as failed.
        platform::EventInjector::advanceClock(1);
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // A row shown whole, near the top.
    int wholeRow() { return table().indexPathsForVisibleRows().front().row + 1; }
    bool open() { return page_->longGestureController()->inLongGestureMode(); }
    // Every visible row shows the hit of its position; returns the rows seen.
    void expectEveryVisibleRowShowsItsHit(std::set<const void*>& cells) {
        for (const auto& ip : table().indexPathsForVisibleRows()) {
            auto cell = cellAt(ip.row);
            ASSERT_TRUE(cell) << ip.row;
            EXPECT_EQ(101 + ip.row, shownPerson(*cell)) << ip.row;
            // The set is kept by the caller across calls, so its size ends up as the number of
            // distinct cells seen while scrolling.
            cells.insert(cell.get());
        }
    }

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ViewController> root_;
    std::shared_ptr<platform::NavigationController> nav_;
    std::shared_ptr<RecordingOwner> owner_ = std::make_shared<RecordingOwner>();
    std::shared_ptr<SearchResultViewController> page_;
};

TEST_F(SearchResultPageTest, RowsFollowTheResultInOneSection) {
    EXPECT_EQ(4, page_->longGestureController()->supportedType());
    EXPECT_EQ(platform::TableViewCellSeparatorStyle::None, table().separatorStyle());
    EXPECT_EQ(0, rows());  // no result yet

    showHits(3);
    ASSERT_EQ(3, rows());
    for (int row = 0; row < 3; ++row) {
        // 56 is the height with the strip closed; an open row measures 112.
        EXPECT_DOUBLE_EQ(56, table().rectForRowAtIndexPath({0, row}).size.height) << row;
        auto cell = cellAt(row);
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(101 + row, shownPerson(*cell));
        EXPECT_TRUE(cell->operViewCon()->isHidden());
    }

    // Three rows are showing at this point, so a count of 0 proves that the empty result replaced
    // them.
    page_->refreshMyResult(std::make_shared<SearchResultModel>());  // no hits
    EXPECT_EQ(0, rows());
    page_->refreshMyResult(nullptr);
    EXPECT_EQ(0, rows());
}

// A number the searcher matched as the address book stores it shows in the display grouping,
// with the same digits coloured; a text of another property shows as it is.
TEST_F(SearchResultPageTest, NumbersShowGroupedWithTheMatchedDigitsCarriedOver) {
    using Runs = std::vector<std::pair<std::string, bool>>;  // text, coloured
    const auto highlight = ZVDialerResourceManager::getColorForStyle("highlightLabel_highlight_color")
                               .value_or(platform::Color::redColor());
    // Flattens a label into its text runs. Elements of other kinds and empty runs are dropped, but
    // neighbouring runs of one colour are not merged, so the expected lists also fix where the
    // text is split.
    auto runsOf = [&](const ZVRichLabel& label) {
        Runs out;
        for (const auto& e : label.elements())
            if (auto t = std::dynamic_pointer_cast<ZVDrawRichText>(e); t && !t->str().value_or("").empty())
                out.push_back({*t->str(), t->textColor() && *t->textColor() == highlight});
        return out;
    };
    struct Case {
        const char* what;
        const char* name;
        const char* number;
        // Start and length within the number as stored, separators counted. In +8613512345678 the
        // range {3, 3} is 135, which begins at 4 once the display has put a space after +86.
        platform::text::Range hit;
        Runs shown;
        // Defaults to a phone number; the last case overrides it, and its eleven digits stay
        // ungrouped although the same digits as a phone number would be split 3-4-4.
        int32_t attribute = platform::ab::kPersonPhoneProperty;
    };
    // A separator inside the hit takes the colour too: {2, 5} in 135 1234 5678 covers "5 123",
    // shown as "5-123". The empty names are deliberate input, as they decide which label carries
    // the number.
    const Case cases[] = {
        {"spaces become the grouping",
         "张伟",
         "135 1234 5678",
         {4, 4},
         {{"135-", false}, {"1234", true}, {"-5678", false}}},
        {"dashes at other places",
         "张伟",
         "1351-234-5678",
         {5, 3},
         {{"135-1", false}, {"234", true}, {"-5678", false}}},
        {"a +86 prefix", "张伟", "+8613512345678", {3, 3}, {{"+86 ", false}, {"135", true}, {"-1234-5678", false}}},
        {"the prefix itself matched", "", "+86 135 1234 5678", {0, 6}, {{"+86 13", true}, {"5-1234-5678", false}}},
        {"a hit across a separator",
         "张伟",
         "135 1234 5678",
         {2, 5},
         {{"13", false}, {"5-123", true}, {"4-5678", false}}},
        {"a hit at the end", "", "135 1234 5678", {9, 4}, {{"135-1234-", false}, {"5678", true}}},
        {"no hit", "张伟", "135 1234 5678", {0, 0}, {{"135-1234-5678", false}}},
        {"already grouped", "张伟", "135-1234-5678", {4, 4}, {{"135-", false}, {"1234", true}, {"-5678", false}}},
        {"a number outside the grouping",
         "John",
         "+1 415 555 2671",
         {3, 3},
         {{"+1 ", false}, {"415", true}, {" 555 2671", false}}},
        {"a note's digits",
         "张伟",
         "13512345678",
         {0, 3},
         {{"135", true}, {"12345678", false}},
         platform::ab::kPersonNoteProperty},
    };
    auto result = std::make_shared<SearchResultModel>();
    result->searchKey = "1";
    for (const auto& c : cases) {
        auto hit = std::make_shared<SearchItemModel>();
        // The hits share one person, so the row count checked below also shows that hits of the
        // same contact are not merged into one row.
        hit->personID = 101;
        hit->name = c.name;
        hit->number = c.number;
        hit->hitNumberInfo = c.hit;
        hit->attributeID = c.attribute;
        result->searchResults.emplace_back(hit);
    }
    page_->refreshMyResult(result);
    table().layoutIfNeeded();
    // Stops the test on a mismatch, since the loop uses the row number as an index into cases.
    ASSERT_EQ(static_cast<int>(std::size(cases)), rows());
    for (int row = 0; row < rows(); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.what);
        // The rows may not all fit on the screen, so each is brought into view and laid out before
        // its cell is read.
        table().scrollToRowAtIndexPath({0, row}, platform::TableViewScrollPosition::Middle, false);
        table().layoutIfNeeded();
        auto cell = cellAt(row);
        ASSERT_TRUE(cell);
        // With a name the number is the subtitle below it; with an empty name it takes the single
        // title line.
        const auto& line = *c.name ? cell->numberSubtitle() : cell->numberSingleTitle();
        EXPECT_FALSE(line->isHidden());
        EXPECT_EQ(c.shown, runsOf(*line));
        // The row acts on the number as stored.
        EXPECT_EQ(c.number, std::any_cast<std::shared_ptr<SearchItemModel>>(cell->currentData())->number);
    }
}

TEST_F(SearchResultPageTest, ScrolledRowsShowTheirOwnHitsAfterASkinChange) {
    showHits(60);
    for (const std::string id : {"rows-1", "rows-2"}) {  // the new identifier of each skin change
        SCOPED_TRACE(id);
        page_->setCellIdentifier(id);
        table().reloadData();
        // Both passes start from the top, so the second identifier goes through the same rows as
        // the first.
        table().setContentOffset({0, 0});
        table().layoutIfNeeded();
        std::set<const void*> cells;
        // The largest offset, where the last row touches the bottom edge. It must be above 0, or
        // there would be nothing to scroll and no reuse to observe.
        const double end = table().contentSize().height - table().bounds().size.height;
        ASSERT_GT(end, 0);
        // Moves by half a row. Running 28 past the end and capping with min makes the last step
        // land exactly on it: with an end of 2900, y goes 2884, then 2912, which is capped to
        // 2900.
        for (double y = 0; y <= end + 28; y += 28) {
            table().setContentOffset({0, std::min(y, end)});
            table().layoutIfNeeded();
            expectEveryVisibleRowShowsItsHit(cells);
        }
        EXPECT_EQ(59, table().indexPathsForVisibleRows().back().row);
        // With 60 rows shown in turn, fewer than 30 distinct cells means that many of them served
        // more than one row.
        EXPECT_LT(cells.size(), 30u);  // rows were reused on the way
    }
}

TEST_F(SearchResultPageTest, PhotoAreaOfALastVisibleRowOpensItsStripInView) {
    showHits(30);
    const auto visible = table().indexPathsForVisibleRows();
    // Three visible rows put the chosen one at index 1 or later, so last - 1 below is a valid row.
    ASSERT_GE(visible.size(), 3u);
    const int last = visible[visible.size() - 2].row;  // the last row wholly shown

    platform::EventInjector::tap(photoPoint(last));
    settle();
    ASSERT_TRUE(open());
    EXPECT_EQ((platform::IndexPath{0, last}), page_->longGestureController()->currentSelectIndexPath());
    EXPECT_FALSE(page_->longGestureController()->showScrollToShow());
    EXPECT_EQ(1, owner_->resigned);
    const auto rect = table().rectForRowAtIndexPath({0, last});
    EXPECT_DOUBLE_EQ(112, rect.size.height);
    EXPECT_DOUBLE_EQ(56, table().rectForRowAtIndexPath({0, last - 1}).size.height);
    // The opened row is twice as high, so its lower edge has to be brought inside the visible part
    // of the table. The 0.5 allows for rounding of the offset.
    EXPECT_LE(rect.origin.y + rect.size.height, table().contentOffset().y + table().bounds().size.height + 0.5);
    auto cell = cellAt(last);
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->operViewCon()->isHidden());
    EXPECT_EQ(cell, page_->longModeCell());

    // The photo area of any row while a strip is open closes it and opens none.
    platform::EventInjector::tap(photoPoint(wholeRow()));
    settle();
    EXPECT_FALSE(open());

    // A row in the middle opens without scrolling.
    const double offset = table().contentOffset().y;
    // wholeRow passes over the first visible row, which may be cut off at the top, and so leaves
    // room below for the strip.
    platform::EventInjector::tap(photoPoint(wholeRow()));
    settle();
    EXPECT_TRUE(open());
    EXPECT_DOUBLE_EQ(offset, table().contentOffset().y);
}

TEST_F(SearchResultPageTest, TapsDragsAndTheBackgroundLeaveTheModeBeforeOpeningAnything) {
    showHits(30);
    auto& opener = *ContactInfoManager::instance();
    // Clears any earlier person id, so the checks on 103 depend on the taps made here.
    opener.resetForTesting();

    platform::EventInjector::tap(photoPoint(1));
    settle();
    ASSERT_TRUE(open());
    platform::EventInjector::tap(middlePoint(2));  // closes, opens no page
    settle();
    EXPECT_FALSE(open());
    // Row 2 holds person 103, the id that would be set had the tap opened the contact.
    EXPECT_NE(103, opener.getPersonId());

    platform::EventInjector::tap(photoPoint(0));
    settle();
    ASSERT_TRUE(open());
    // Opening the strip has already resigned the keyboard, so the drag is measured against the
    // count at this point.
    const int resigned = owner_->resigned;
    auto from = middlePoint(3);
    // The drag may leave the table scrolled, which is why the next tap asks wholeRow for a row
    // instead of naming one.
    platform::EventInjector::pan(from, {from.x, from.y - 80});
    settle();
    EXPECT_FALSE(open());
    EXPECT_EQ(resigned + 1, owner_->resigned);

    // A new result leaves the mode too.
    platform::EventInjector::tap(photoPoint(wholeRow()));
    settle();
    ASSERT_TRUE(open());
    showHits(3);
    // Checked without settle: the mode has to be off by the time the refresh and layout return.
    EXPECT_FALSE(open());

    // A tap on the table below the rows.
    platform::EventInjector::tap(photoPoint(0));
    settle();
    ASSERT_TRUE(open());
    // Three rows and one open strip end at 3 * 56 + 56 = 224, so y = 300 falls on empty table.
    platform::EventInjector::tap(table().convertPointToView({160, 300}, nullptr));
    settle();
    EXPECT_FALSE(open());

    // The same row as the first tap that closed a strip, so the difference in outcome comes from
    // the mode alone.
    platform::EventInjector::tap(middlePoint(2));  // with the mode off a row opens its contact
    settle();
    EXPECT_EQ(103, opener.getPersonId());
}

TEST_F(SearchResultPageTest, AContactChangedOnAWorkerAsksOneNewSearchOnTheMainThread) {
    showHits(2);
    std::thread worker([] { platform::NotificationCenter::defaultCenter().post(N_PERSON_DATA_CHANGED); });
    // The join guarantees that the post has finished, so the 0 below means the search is still
    // waiting on the main queue and not that the worker was slow.
    worker.join();
    EXPECT_EQ(0, owner_->researched);  // handed over, not run on the worker
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(1, owner_->researched);
    EXPECT_TRUE(owner_->researchedOnMain);

    // An unloaded view no longer listens.
    page_->viewDidUnload();
    platform::NotificationCenter::defaultCenter().post(N_PERSON_DATA_CHANGED);
    // Pumped before the count is read, so a search that had been queued would show up here.
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(1, owner_->researched);
}
