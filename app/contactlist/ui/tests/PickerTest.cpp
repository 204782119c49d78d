// The multi-select contact picker: ticks and counts, select all, finishing and cancelling,
// layout per view type, the section map and index bar, taking search results, and the
// page closing itself on contact changes and confirms.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/contacts/tests/CachedPeopleFixture.h"
#include "app/contactlist/ui/SelectCellView.h"
#include "app/contactlist/ui/SelectSearchResultView.h"
#include "app/contactlist/ui/SelectView.h"
#include "app/contactlist/ui/SelectViewController.h"
#include "app/dialer/search/ZVSearchFrontEnds.h"
#include "app/numbers/SearchResultModel.h"
#include "app/search/SearchItemModel.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/uikit/controls/ClearView.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "app/uikit/controls/ZVUISearchBar.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace {

// Pushes a SelectViewController onto a real navigation stack and checks what its SelectView shows
// and what it reports back. open() sets the page's list, view type, title, auto-dismiss and
// delegate before the push, then loads the view and waits until the queue is idle. Ticks go in
// through tick(), and search answers through result() and post() as notifications. The recording
// delegate keeps each finish and cancel, so the tests can compare ids and count calls. One
// delegate serves all pages opened in a test, so its records add up.
class RecordingCaller : public SelectViewProtocalDelegate {
public:
    // One entry per call keeps two cases apart: no finish leaves the outer list empty, while a
    // finish without ticks adds one empty list.
    void selectViewFinish(const std::vector<int32_t>& ids) override { finished.push_back(ids); }
    void selectViewCancel() override { ++cancelled; }
    std::vector<std::vector<int32_t>> finished;
    int cancelled = 0;
};

}  // namespace

class PickerTest : public CachedPeopleTest {
public:
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        CachedPeopleTest::SetUp();
        // Changes here are posted without a payload; the fixture's log is not used.
        for (auto token : tokens_) platform::NotificationCenter::defaultCenter().removeObserverToken(token);
        // The tokens were just removed from the centre, so none of them may stay listed here.
        tokens_.clear();
        platform::Clock::install(std::make_shared<platform::FakeClock>(1'700'000'000.0));
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        root_ = std::make_shared<platform::ViewController>();
        nav_ = std::make_shared<platform::NavigationController>(root_);
        auto app = std::make_shared<ZuviDialerAppDelegate>();
        appContext_.navigation = nav_;
        platform::Application::sharedApplication().setDelegate(app);
        window_->setRootViewController(nav_);
    }
    void TearDown() override {
        // The list of visible alerts is shared by the whole process, so an alert left open here
        // would be counted by the next test.
        for (auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        platform::EventInjector::advanceClock(1);  // page transitions end and let their pages go
        page_.reset();
        window_->setRootViewController(nullptr);
        window_.reset();
        nav_.reset();
        root_.reset();
        platform::Application::sharedApplication().resetForTesting();
        CachedPeopleTest::TearDown();
    }

    // Persons 1..n named "Ann", "Bob", "Cid", ... (section keys A, B, C, ...).
    SelectView::Contacts people(int n) {
        // Eight names, so n may be at most 8; a larger n would read past the end of the array.
        static const char* names[] = {"Ann", "Bob", "Cid", "Dan", "Eve", "Fay", "Gus", "Hal"};
        SelectView::Contacts out;
        // Index 0 becomes person 1 with number 13800000000, index 1 person 2 with 13800000001.
        // Each name starts with another letter, so each person gets a section.
        for (int i = 0; i < n; ++i) out.push_back(cache(i + 1, names[i], {"1380000000" + std::to_string(i)}));
        return out;
    }
    // Each call replaces page_ with a new page. An earlier page that was not closed stays on the
    // navigation stack below it.
    std::shared_ptr<SelectView> open(SelectView::Contacts list, int viewType, const std::string& title = "Delete",
                                     bool autoDismiss = true) {
        page_ = std::make_shared<SelectViewController>();
        page_->setDataList(std::move(list));
        page_->setViewType(viewType);
        page_->setCommandName(title);
        page_->setAutoDismiss(autoDismiss);
        page_->setDelegate(caller_);
        nav_->pushViewController(page_, false);
        // Asking for the view makes the page build it, so that select_view() can be returned
        // below.
        page_->view();
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(platform::pumpUntilIdle());
        return page_->select_view();
    }
    // Goes straight to the view without a table row, so even an id that is not offered can be
    // tried.
    static void tick(SelectView& v, int32_t id, bool on) { v.selectItem(SelectModel(id, on)); }
    // Needs a view type with a confirm button; with type 0 the button pointer is null. A button
    // without a title reads as an empty string.
    static std::string confirmTitle(SelectView& v) {
        return v.operationButton()->titleForState(platform::ControlState::Normal).value_or("");
    }
    static std::string toggleTitle(SelectView& v) {
        return v.selectAllButton()->titleForState(platform::ControlState::Normal).value_or("");
    }
    // Type 3 is what a picker searches for under an ordinary title, so by default only the keyword
    // decides whether the result is taken. Repeated ids stay as separate hits: {2, 2} gives two
    // rows for one person.
    static std::shared_ptr<SearchResultModel> result(const std::string& key, std::vector<int32_t> ids, int type = 3) {
        auto r = std::make_shared<SearchResultModel>();
        r->searchKey = key;
        r->searchType = type;
        for (int32_t id : ids) {
            auto hit = std::make_shared<SearchItemModel>();
            hit->personID = id;
            // The hit's name differs from the cached one ("Person 2" against "Bob"), so the id is
            // what ties a hit to a person.
            hit->name = "Person " + std::to_string(id);
            hit->number = "13900000" + std::to_string(id);
            r->searchResults.emplace_back(hit);
        }
        return r;
    }
    static void post(const std::shared_ptr<SearchResultModel>& r) {
        // The tests look at the page right after this call without pumping, so they count on the
        // page handling the result before post() returns.
        platform::NotificationCenter::defaultCenter().post(
            N_CONTACT_SEARCH_RESULT_CHANGED, nullptr,
            platform::Value(platform::Value::Dictionary{
                {KEY_RESULT_LIST_CHANGED,
                 platform::Value(std::shared_ptr<platform::Record>(std::make_shared<SearchResultRecord>(r)))}}));
    }

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ViewController> root_;
    std::shared_ptr<platform::NavigationController> nav_;
    std::shared_ptr<SelectViewController> page_;
    std::shared_ptr<RecordingCaller> caller_ = std::make_shared<RecordingCaller>();
};

TEST_F(PickerTest, EmptyListHasNoSectionsHiddenIndexAndDisabledConfirm) {
    auto v = open({}, 1);
    EXPECT_EQ(0, v->content_view()->numberOfSections());
    EXPECT_TRUE(v->section_index_view()->isHidden());
    EXPECT_FALSE(v->operationButton()->isEnabled());
    // The title starts as Select_all even though there is nothing to select; the rule for zero of
    // zero shows only after the press below.
    EXPECT_EQ(platform::L("Select_all"), toggleTitle(*v));
    v->selectAll();  // zero of zero counts as all selected
    EXPECT_EQ(platform::L("Unselect_all"), toggleTitle(*v));
    EXPECT_EQ(0, v->select_count());
}

TEST_F(PickerTest, ViewTypeFiveBehavesAsZeroAndDoneWithNothingReturnsEmpty) {
    auto v = open(people(2), 5);
    // Type 5 is not kept but read back as 0. That layout has a done button and a counter in place
    // of the confirm and select-all buttons.
    EXPECT_EQ(0, v->viewType());
    EXPECT_FALSE(v->operationButton());
    EXPECT_FALSE(v->selectAllButton());
    ASSERT_TRUE(v->doneButton());
    EXPECT_EQ("0 selected", v->middle_digit()->text());
    // Finishing without ticks still reports to the delegate, with an empty list, and still closes
    // the page.
    v->selectFinish();
    ASSERT_EQ(1u, caller_->finished.size());
    EXPECT_TRUE(caller_->finished[0].empty());
    EXPECT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(root_, nav_->topViewController());
}

TEST_F(PickerTest, TicksCountOncePerPersonAndDriveTheConfirmButton) {
    auto v = open(people(3), 1);
    EXPECT_EQ("Confirm (0)", confirmTitle(*v));
    EXPECT_FALSE(v->operationButton()->isEnabled());
    tick(*v, 2, true);
    tick(*v, 2, true);  // a second row of the same person
    EXPECT_EQ(1, v->select_count());
    EXPECT_EQ("Confirm (1)", confirmTitle(*v));
    EXPECT_TRUE(v->operationButton()->isEnabled());
    tick(*v, 99, true);  // not offered: nothing recorded
    EXPECT_EQ(1, v->select_count());
    tick(*v, 2, false);
    // Taking the tick away twice must not count twice: the count goes from 1 to 0 and stays there,
    // not to -1.
    tick(*v, 2, false);
    EXPECT_EQ(0, v->select_count());
    EXPECT_EQ("Confirm (0)", confirmTitle(*v));
    EXPECT_FALSE(v->operationButton()->isEnabled());
}

TEST_F(PickerTest, RowTapTicksThroughTheRowAndFinishKeepsTheOfferedOrder) {
    auto list = people(3);
    std::reverse(list.begin(), list.end());  // Cid, Bob, Ann
    auto v = open(list, 1);
    auto& table = *v->content_view();
    table.layoutIfNeeded();
    // Sections follow the offered order and not the alphabet, so section 0 is Cid and section 2 is
    // Ann.
    ASSERT_EQ(3, table.numberOfSections());
    for (int s : {0, 2}) {
        // As in UIKit, selecting a row from code is not expected to tell the delegate, so the test
        // makes that call itself.
        table.selectRowAtIndexPath(platform::IndexPath{s, 0}, false, platform::TableViewScrollPosition::None);
        v->didSelectRowAtIndexPath(table, {s, 0});
    }
    auto row = std::dynamic_pointer_cast<SelectCellView>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isChecked());
    EXPECT_EQ(2, v->select_count());
    v->selectFinish();
    ASSERT_EQ(1u, caller_->finished.size());
    // Cid is person 3 and Ann person 1. Sorting by id would have given {1, 3}.
    EXPECT_EQ((std::vector<int32_t>{3, 1}), caller_->finished[0]);
}

TEST_F(PickerTest, SelectAllTicksOnlyShownPersons) {
    auto list = people(2);
    list.push_back(record(50, "Nobody in cache"));  // offered but not cached: shown nowhere
    auto v = open(list, 2);
    // Three persons are offered but only two have a row. The total must be 2, or two ticks would
    // never count as all selected.
    EXPECT_EQ(2u, v->checkRecordCount());
    v->selectAll();
    EXPECT_EQ(2, v->select_count());
    EXPECT_TRUE(v->allSelected());
    EXPECT_EQ(platform::L("Unselect_all"), toggleTitle(*v));
    EXPECT_EQ("Confirm (2)", confirmTitle(*v));
    v->selectFinish();
    ASSERT_EQ(1u, caller_->finished.size());
    EXPECT_EQ((std::vector<int32_t>{1, 2}), caller_->finished[0]);
    // With all shown persons ticked, the same call takes the ticks away. The view is still held by
    // v, although the finish has already asked the page to close.
    v->selectAll();
    EXPECT_EQ(0, v->select_count());
    EXPECT_FALSE(v->operationButton()->isEnabled());
}

TEST_F(PickerTest, FramesPerViewType) {
    struct Case {
        int type;
        platform::Rect list;
        bool searchHidden;
    };
    // In each case the list ends at 512 (109 + 403 or 64 + 448), where the 56-point button starts,
    // and 512 + 56 fills the 568-point screen. Without the search bar the list gains 45 points,
    // from 403 to 448.
    for (const Case& c :
         {Case{0, {0, 109, 320, 403}, false}, Case{1, {0, 109, 320, 403}, false}, Case{2, {0, 64, 320, 448}, true}}) {
        SCOPED_TRACE(c.type);
        auto v = open(people(1), c.type);
        EXPECT_EQ(c.list, v->content_view()->frame());
        EXPECT_EQ(c.list, v->search_result_view()->frame());
        EXPECT_EQ(c.searchHidden, v->search_bar()->isHidden());
        // Type 0 has no confirm button, so reading its frame would go through a null pointer.
        if (c.type != 0) EXPECT_EQ((platform::Rect{0, 512, 320, 56}), v->operationButton()->frame());
        // Nothing finishes or cancels this page, so it is popped by hand before the next case
        // opens its own.
        nav_->popViewController(false);
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
}

TEST_F(PickerTest, IndexLettersLeadToTheLastSectionAtOrBefore) {
    SelectView::Contacts list{cache(1, "Cid"), cache(2, "Fay")};
    auto v = open(list, 1);
    EXPECT_FALSE(v->section_index_view()->isHidden());
    const auto& map = v->section_map();
    // Keys without contacts get an entry too, so two sections give 28 keys. With C as section 0
    // and F as section 1, keys before C fall back to 0, D and E stay at 0, and those from F on
    // lead to 1.
    EXPECT_EQ(28u, map.size());
    EXPECT_EQ(0, map.at("#"));
    EXPECT_EQ(0, map.at("A"));
    EXPECT_EQ(0, map.at("C"));
    EXPECT_EQ(0, map.at("E"));
    EXPECT_EQ(1, map.at("F"));
    EXPECT_EQ(1, map.at("*"));
    // Neither key has a section of its own. The overlay shows the letter of the section reached,
    // C, and not the key that was touched.
    for (const char* key : {"A", "\u2661"}) {
        v->beginNavigateSection(key);
        EXPECT_EQ("C", v->clear_view()->key());
    }
    v->addClearView();
    EXPECT_EQ(v.get(), v->clear_view()->superview().get());
    v->endNavigateSection();
    EXPECT_FALSE(v->clear_view()->superview());
}

TEST_F(PickerTest, SearchTakesOnlyTheResultForTheCurrentTextAndKeepsTicks) {
    auto v = open(people(3), 1);
    tick(*v, 1, true);
    // A result is taken only when its keyword equals this text and its type is the picker's own;
    // the next two posts each break one of these rules.
    v->search_bar()->textField()->setText("ab");
    post(result("a", {1, 2, 3}));  // late answer for an older keyword
    EXPECT_FALSE(v->isShowingSearchResults());
    post(result("ab", {2}, 6));  // another page's search kind
    EXPECT_FALSE(v->isShowingSearchResults());
    post(result("ab", {2, 2}));
    ASSERT_TRUE(v->isShowingSearchResults());
    EXPECT_TRUE(v->section_index_view()->isHidden());
    EXPECT_EQ(2, v->search_result_view()->m_tableview()->numberOfRowsInSection(0));
    EXPECT_EQ(platform::L("Select_all"), toggleTitle(*v));
    v->selectAll();  // two hits of one person count once
    // Person 1 was ticked before the search, so adding person 2 makes 2, although the hits fill
    // two rows.
    EXPECT_EQ(2, v->select_count());
    EXPECT_EQ(platform::L("Unselect_all"), toggleTitle(*v));
    v->selectAll();
    // Unselecting works on the persons in the results only: person 2 loses the tick, while person
    // 1, who is not among them, keeps it.
    EXPECT_EQ(1, v->select_count());
    // Person 3 is not in the results but is offered, so the tick counts and must outlast the end
    // of the search.
    tick(*v, 3, true);
    v->searchBarCancelButtonClicked(*v->search_bar());
    EXPECT_FALSE(v->isShowingSearchResults());
    EXPECT_FALSE(v->section_index_view()->isHidden());
    EXPECT_TRUE(v->isSelectedPerson(1));
    EXPECT_TRUE(v->isSelectedPerson(3));
    EXPECT_EQ(2, v->select_count());
}

TEST_F(PickerTest, AcceptedEmptyResultCountsAsAllSelected) {
    auto v = open(people(2), 1);
    v->search_bar()->textField()->setText("zz");
    post(result("zz", {}));
    ASSERT_TRUE(v->isShowingSearchResults());
    // Taking a result works out the title at once, with no press needed, unlike the empty list of
    // a page just opened.
    EXPECT_EQ(platform::L("Unselect_all"), toggleTitle(*v));
}

TEST_F(PickerTest, SmsPickerSearchesContactsWithPhones) {
    // The command's title decides the kind of search: the localised "Send SMS" gives 4 and another
    // title gives 3.
    EXPECT_EQ(4, open(people(1), 1, platform::L("Send SMS"))->searchType());
    EXPECT_EQ(3, open(people(1), 1, "Add members")->searchType());
}

TEST_F(PickerTest, BackCancelsAndConfirmClosesWhenAutoDismiss) {
    auto v = open(people(2), 1);
    v->selectCancel();
    EXPECT_EQ(1, caller_->cancelled);
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(root_, nav_->topViewController());

    v = open(people(2), 1);
    tick(*v, 2, true);
    v->selectFinish();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(root_, nav_->topViewController());
    // The delegate is shared with the page cancelled above, so the newest entry is the one to
    // check.
    EXPECT_EQ((std::vector<int32_t>{2}), caller_->finished.back());
}

TEST_F(PickerTest, ContactChangeOnAWorkerClosesThePageOnTheMainThread) {
    open(people(2), 1);
    auto other = std::make_shared<platform::ViewController>();
    nav_->pushViewController(other, false);  // another page on top stays
    ASSERT_TRUE(platform::pumpUntilIdle());
    // The thread is joined before anything is pumped, so the post is over by then and closing the
    // page is left to the main queue.
    std::thread([] { platform::NotificationCenter::defaultCenter().post(N_PERSON_DATA_CHANGED); }).join();
    ASSERT_TRUE(platform::pumpUntil([&] { return caller_->cancelled > 0; }));
    ASSERT_TRUE(platform::pumpUntilIdle());
    // The page is taken out from the middle of the stack; the one above it stays on top.
    EXPECT_EQ((std::vector<std::shared_ptr<platform::ViewController>>{root_, other}), nav_->viewControllers());
    // A closed page no longer listens, so a second change must not report another cancel.
    platform::NotificationCenter::defaultCenter().post(N_PERSON_DATA_CHANGED);
    EXPECT_EQ(1, caller_->cancelled);
}

TEST_F(PickerTest, WaitViewShowsOnceAfterConfirmAndGoesOnDismiss) {
    // Auto-dismiss is off, so the page is still on the stack after the confirm and can show the
    // wait view.
    auto v = open(people(2), 2, "Delete contacts", false);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(N_SHOW_INDICATOR);  // before any confirm: not listening
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    tick(*v, 1, true);
    v->selectFinish();
    v->selectFinish();  // confirmed again: still one registration
    EXPECT_EQ(page_, nav_->topViewController());
    center.post(N_SHOW_INDICATOR);
    center.post(N_SHOW_INDICATOR);
    ASSERT_EQ(1u, platform::AlertView::visibleAlerts().size());
    auto wait = platform::AlertView::visibleAlerts().front();
    EXPECT_EQ(SelectViewController::kWaitTitle, wait->title());
    EXPECT_TRUE(wait->accessoryView());
    // A contact change during the wait counts as one cancel. The wait view must still go when the
    // dismiss notice comes after it.
    center.post(N_PERSON_DATA_CHANGED);
    center.post(N_DISMISS_INDICATOR);
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    EXPECT_EQ(1, caller_->cancelled);
}
