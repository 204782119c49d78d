// The dial-pad page's call-log list over a small history: the filter sheet and titles, edit
// mode, deleting one row, clearing a filter, and long-press mode.
#include <algorithm>
#include "app/uikit/testing/FakeAppContext.h"
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/callerid/CallerDBA.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/NotiPersonChangeData.h"
#include "app/dialer/ui/calllog/CallLogCell.h"
#include "app/dialer/ui/calllog/PanContactsCellStrategy.h"
#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/dialer/ui/DialerViewController.h"
#include "app/dialer/ui/tests/PadFixture.h"
#include "app/numbers/SearchResultModel.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/calllog/ui/BaseContactCell.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/EventInjector.h"
#include "app/uikit/controls/ZVRichLabel.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

// One day in seconds, to put a call on the day before kNow.
constexpr int32_t kDay = 86400;

// Tests store their calls first, then show() the page and settle() after each action that starts a
// search. Results are checked on both sides: rows() and title() for the list, stored() for the
// database.
class DialerCallLogListTest : public PadTest {
public:
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        PadTest::SetUp();
        model_->loadInitialData();
    }
    void TearDown() override {
        // Open panels go first and without their callbacks, so no button handler runs on a page
        // that is being taken down.
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        if (page_ && page_->isViewLoaded()) page_->view()->removeFromSuperview();
        page_.reset();
        // Drains queued work after the page is gone and before the window, the application and the
        // settings are reset.
        ASSERT_TRUE(platform::pumpUntilIdle());
        window_->setRootViewController(nullptr);
        nav_.reset();
        root_.reset();
        // show() sets an application delegate and the startup flag, and a test may change the
        // list-click setting. All of these are shared by the process, so they are put back here
        // for the next test.
        platform::Application::sharedApplication().resetForTesting();
        AppSettingsModel::resetForTesting();
        StartupState::setDataInitialized(false);
        PadTest::TearDown();
    }
    // The page in the root page of the application's navigation, once its first answer
    // has arrived.
    void show() {
        root_ = std::make_shared<platform::ViewController>();
        nav_ = std::make_shared<platform::NavigationController>(root_);
        auto app = std::make_shared<ZuviDialerAppDelegate>();
        // The navigation, the startup flag and the delegate are all in place before the page is
        // constructed, because the page can consult them from its first search on.
        appContext_.navigation = nav_;
        StartupState::setDataInitialized(true);
        platform::Application::sharedApplication().setDelegate(app);
        window_->setRootViewController(nav_);
        page_ = std::make_shared<DialerViewController>();
        auto view = page_->view();
        auto frame = view->frame();
        frame.origin.x = 0;  // the root page's paging view puts it one screen to the right
        view->setFrame(frame);
        root_->view()->addSubview(view);
        ASSERT_TRUE(platform::pumpUntil([&] { return !page_->hasInitialDataSearch(); }));
        settle();
    }
    // Lets every pending search answer arrive.
    void settle() {
        // One answer can start another search, so a single wait may stop between the two. Each of
        // the three rounds drains the queue and then checks that the list has caught up.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(platform::pumpUntilIdle());
            ASSERT_TRUE(platform::pumpUntil([&] {
                const auto& list = model_->calllog_list();
                // The list must answer the current input, and the last requested keyword must be
                // that input too. A missing key counts as "", which is what an empty input gives.
                return list && list->searchKey.value_or("") == model_->input_number() &&
                       model_->getLastestKeyWord().value_or("") == model_->input_number();
            }));
        }
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // Dereferences the page, so this and the helpers built on it may be used only after show().
    platform::TableView& list() { return *page_->contactlist_view(); }
    int rows() { return list().numberOfRowsInSection(0); }
    std::string title() { return page_->header_title()->titleLabel()->text(); }
    // Counts list-change notifications since recording began. Tests take the count before an
    // action and compare it afterwards, which shows how many searches were answered.
    size_t answers() const {
        const auto names = postedNames();
        return static_cast<size_t>(std::count(names.begin(), names.end(), N_CALL_LOG_LIST_CHANGED));
    }
    // Stored calls as (person id, number, type), in insertion order.
    std::vector<std::tuple<int32_t, std::string, int32_t>> stored() {
        std::vector<std::tuple<int32_t, std::string, int32_t>> out;
        // The qualifier is needed because this class's own rows(), the number of rows in the list,
        // hides the base class's function that returns the stored records.
        for (const auto& r : CallLogTest::rows()) out.emplace_back(std::get<0>(r), std::get<1>(r), std::get<2>(r));
        return out;
    }
    size_t storedCount(int32_t personID, const std::string& number, int32_t type) {
        const auto all = stored();
        // All three fields must be equal, so a call with the same number but another type or
        // person is not counted.
        return static_cast<size_t>(std::count(all.begin(), all.end(), std::make_tuple(personID, number, type)));
    }
    // The list row of a number, whatever grouping the row shows it in.
    int rowOf(const std::string& number) {
        // Reads the model's results and not the cells, so rows scrolled out of view are found too.
        // Every entry has to be a call record, since std::get throws on any other alternative.
        const auto& entries = model_->calllog_list()->searchResults;
        for (size_t i = 0; i < entries.size(); ++i) {
            std::string digits;
            for (char c : std::get<std::shared_ptr<CallLogDataModel>>(entries[i])->number.value_or(""))
                if (c >= '0' && c <= '9') digits += c;
            if (digits == number) return static_cast<int>(i);
        }
        // The failure is recorded but does not stop the test, which goes on with row 0.
        ADD_FAILURE() << "no row of " << number;
        return 0;
    }

    std::shared_ptr<platform::ViewController> root_;
    std::shared_ptr<platform::NavigationController> nav_;
    std::shared_ptr<DialerViewController> page_;
};

TEST_F(DialerCallLogListTest, SheetButtonsApplyTheirFiltersAndGiveThePadBack) {
    // A single missed call of no contact is enough, because the test checks filter, title and pad
    // but not the rows.
    addRow(-1, "15500001111", CallLogDataModel::kMissed, kNow);
    show();
    struct Case {
        const char* button;
        int filter;
        const char* title;
    };
    // All calls keep the page's own title.
    const Case cases[] = {{"Missed_logs", 1, "Missed_logs"},
                          {"Outgoing_logs", 3, "Outgoing_logs"},
                          {"Incoming_logs", 4, "Incoming_logs"},
                          {"Unknown_logs", 2, "Unknown_logs"},
                          {"All_logs", 0, "Recent calls"}};
    // Every button is tried with the pad up and with it down, since "gives the pad back" means
    // restoring the earlier state and not simply showing the pad.
    for (bool padShown : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.button);
            model_->setPhonePadShowingState(padShown);
            page_->callLogTitleTabTypesClicked();
            // Opening the sheet hides the pad whatever its state was; the check after the tap
            // shows that the earlier state returns.
            EXPECT_FALSE(model_->phonepad_show());
            ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L(c.button)));
            EXPECT_EQ(c.filter, page_->filterType());
            EXPECT_EQ(platform::L(c.title), title());
            EXPECT_EQ(padShown, model_->phonepad_show());
            settle();
        }
    }

    // Cancel applies nothing and gives the pad back as it was.
    page_->onClickFilter(1);
    settle();
    // Filter 1 is active here and not 0, where the loop ended, so a cancel that fell back to all
    // calls would be noticed. The pad is down from the last round and has to stay down.
    page_->callLogTitleTabTypesClicked();
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Cancel")));
    EXPECT_EQ(1, page_->filterType());
    EXPECT_FALSE(model_->phonepad_show());
    EXPECT_TRUE(platform::ButtonPanel::visiblePanels().empty());
}

TEST_F(DialerCallLogListTest, ClearingTheUnknownFilterTakesExactlyTheRecordsOfNoContact) {
    own(12, "13900002222");
    // Two of the three records have person id -1 and one belongs to contact 12, so clearing the
    // unknown filter should take two and leave one.
    addRow(-1, "15500001111", CallLogDataModel::kMissed, kNow);
    addRow(12, "13900002222", CallLogDataModel::kOutgoing, kNow + 10);
    addRow(-1, "95555", CallLogDataModel::kIncoming, kNow + 20);
    show();
    page_->onClickFilter(2);
    settle();
    ASSERT_EQ(2, rows());

    page_->clearAllCallLog();
    // Clearing asks first: nothing may leave the database until the alert is answered.
    ASSERT_EQ(1u, alertCount());
    std::string expected = platform::L("Clear recent %@ call logs?");
    std::string name = platform::L("Unknown");
    // The filter's name appears in lower case inside the sentence, giving "Clear recent unknown
    // call logs?" for the English text. The unsigned char parameter matters because std::tolower
    // is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    expected.replace(expected.find("%@"), 2, name);
    EXPECT_EQ(expected, platform::AlertView::visibleAlerts()[0]->title());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Cancel")));
    // Cancel keeps all three records, including the two the filter was showing.
    EXPECT_EQ(3u, stored().size());

    page_->clearAllCallLog();
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Ok")));
    settle();
    EXPECT_EQ(
        (std::vector<std::tuple<int32_t, std::string, int32_t>>{{12, "13900002222", CallLogDataModel::kOutgoing}}),
        stored());
    // The contact's outgoing call is still stored, but the unknown filter is still on and hides
    // it, so the list is empty.
    EXPECT_EQ(0, rows());

    // Clear with an empty list shows nothing.
    page_->clearAllCallLog();
    EXPECT_EQ(0u, alertCount());
}

TEST_F(DialerCallLogListTest, EditOnAnEmptyListOnlySearchesAgain) {
    show();
    ASSERT_EQ(0, rows());
    // Taken after show() has settled, so the one extra answer at the end can come only from
    // editCallLog().
    const size_t before = answers();
    page_->editCallLog();
    EXPECT_FALSE(list().isEditing());
    EXPECT_TRUE(page_->clearall_button()->isHidden());
    EXPECT_TRUE(page_->doneButton()->isHidden());
    settle();
    // Exactly one more: the request for edit mode turns into a single search.
    EXPECT_EQ(before + 1, answers());
}

TEST_F(DialerCallLogListTest, DeletingARowTakesOnlyItsOwnRecordsAndTheLastOneEndsEditing) {
    own(12, "13900002222");
    // Six records, five of them missed calls. The contact's two missed calls share a row, so the
    // missed filter shows 1 + 3 = 4 rows.
    addRow(12, "13900002222", CallLogDataModel::kMissed, kNow);
    addRow(12, "13900002222", CallLogDataModel::kOutgoing, kNow + 10);
    // A day older than the contact's other missed call, to prove that deleting the joined row
    // reaches past a single day.
    addRow(12, "13900002222", CallLogDataModel::kMissed, kNow - kDay);
    addRow(-1, "15500001111", CallLogDataModel::kMissed, kNow + 20);
    addRow(-1, "95555", CallLogDataModel::kMissed, kNow + 40);
    addRow(-1, "195555", CallLogDataModel::kMissed, kNow + 50);
    show();
    // With the missed filter on, the contact's outgoing call is not in the list, and a deletion
    // must not touch it.
    page_->onClickFilter(1);
    settle();
    ASSERT_EQ(4, rows());

    page_->editCallLog();
    ASSERT_TRUE(list().isEditing());
    EXPECT_FALSE(page_->clearall_button()->isHidden());

    // The contact's missed calls of every day (its one row joins them), not its outgoing
    // call.
    list().commitEditingForRow({0, rowOf("13900002222")});
    // Two of the six records go with one row, leaving four records and three rows, and edit mode
    // stays on.
    EXPECT_TRUE(list().isEditing());
    EXPECT_EQ(3, rows());
    EXPECT_EQ(4u, stored().size());
    EXPECT_EQ(0u, storedCount(12, "13900002222", CallLogDataModel::kMissed));
    EXPECT_EQ(1u, storedCount(12, "13900002222", CallLogDataModel::kOutgoing));

    // A short number: only its own record, not the longer one that ends with it.
    list().commitEditingForRow({0, rowOf("95555")});
    // "195555" ends with "95555", so matching by suffix would have taken both and left two records
    // instead of three.
    EXPECT_EQ(3u, stored().size());
    EXPECT_EQ(1u, storedCount(-1, "195555", CallLogDataModel::kMissed));
    EXPECT_TRUE(list().isEditing());

    while (rows() > 1) list().commitEditingForRow({0, 0});
    // One row is left and editing is still on; only the deletion that empties the list ends it.
    EXPECT_TRUE(list().isEditing());
    list().commitEditingForRow({0, 0});
    settle();
    // The outgoing call is still stored at this point. Editing ends because the filtered list is
    // empty, not because the history is.
    EXPECT_FALSE(list().isEditing());
    EXPECT_TRUE(page_->clearall_button()->isHidden());
}

TEST_F(DialerCallLogListTest, LongPressModeOnlyOutsideEditModeAndATapLeavesIt) {
    addRow(-1, "15500001111", CallLogDataModel::kMissed, kNow);
    addRow(-1, "15500002222", CallLogDataModel::kMissed, kNow + 10);
    show();
    auto controller = page_->longGestureController();
    // The first call turns edit mode on and the second, further down, turns it off again, so the
    // same long press is tried in both states.
    page_->editCallLog();
    // The controller needs the chosen row before it enters the mode. The path set here also serves
    // the second attempt, which does not set it again.
    controller->setCurrentSelectIndexPath(platform::IndexPath{0, 1});
    controller->enterLongGestureMode();
    EXPECT_FALSE(controller->inLongGestureMode());
    page_->editCallLog();

    // The pad is put up first so that both its hiding on entry and its return on exit can be seen.
    model_->setPhonePadShowingState(true);
    controller->enterLongGestureMode();
    ASSERT_TRUE(controller->inLongGestureMode());
    EXPECT_TRUE(page_->in_multiSelect_mode());
    EXPECT_FALSE(model_->phonepad_show());
    // The pressed row doubles from 56 to 112 points, while the row above keeps its normal height.
    EXPECT_EQ(112, list().rectForRowAtIndexPath({0, 1}).size.height);
    EXPECT_EQ(56, list().rectForRowAtIndexPath({0, 0}).size.height);
    // Taps the row that was not pressed: while the mode is on, a tap on another row closes it, and
    // the pad and the row height go back.
    page_->didSelectRowAtIndexPath(list(), {0, 0});
    EXPECT_FALSE(controller->inLongGestureMode());
    EXPECT_FALSE(page_->in_multiSelect_mode());
    EXPECT_TRUE(model_->phonepad_show());
    EXPECT_EQ(56, list().rectForRowAtIndexPath({0, 1}).size.height);
}

TEST_F(DialerCallLogListTest, RemovingTheLastCallOfARowSearchesAgain) {
    // The setting is made before the page is shown, and it turns a tap on a row into the sheet
    // that removes calls.
    AppSettingsModel::appSettings()->setListClick(PanContactsCellStrategy::kClearCallLogs);
    addRow(-1, "15500001111", CallLogDataModel::kMissed, kNow);
    show();
    ASSERT_EQ(1, rows());
    page_->didSelectRowAtIndexPath(list(), {0, 0});
    // The sheet belongs to the cell's strategy, so the test goes from the row to its cell and then
    // to the strategy. The assertion below stops the test if the strategy has another type or
    // shows no sheet.
    auto cell = std::dynamic_pointer_cast<BaseContactCell>(list().cellForRowAtIndexPath({0, 0}));
    auto strategy = std::dynamic_pointer_cast<PanContactsCellStrategy>(cell->actionStrategy());
    ASSERT_TRUE(strategy && strategy->currentSheet());
    // Calls the sheet's handler directly with the index of its first choice. This row has one
    // call, so removing its last call empties the row and the database.
    strategy->doClearLogsAfterClick(0);  // "Remove last call"
    settle();
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(0, rows());
}

// The page's first search may look a caller identity up and store it before the page has
// finished loading; the page listens before it searches, so it searches again and the row
// shows the name at once, not at the next refresh.
TEST_F(DialerCallLogListTest, ACallerIdentityStoredDuringTheFirstSearchIsSearchedAgain) {
    auto& center = platform::NotificationCenter::defaultCenter();
    // The flag's address also serves as the observer's key. Inside this test the name hides the
    // fixture's stored().
    bool stored = false;
    center.addObserver(&stored, N_DIALER_INPUT_EMPTY, nullptr, [&](const platform::Notification&) {
        // std::exchange returns the old value, so only the first notification posts the change.
        // Without that, the repeated search would post again and the two would feed each other.
        if (!std::exchange(stored, true)) center.post(N_DID_CALLERIDS_CHANGED);
    });
    // The observer has to be registered before this, because the first search happens while the
    // page is being shown.
    show();
    // The callback refers to local variables by reference, so it must be gone before the test
    // returns.
    center.removeObserver(&stored);
    const auto names = postedNames();
    // Two means the first search and one repeat: one would mean the change was missed, and three
    // that it was handled twice.
    EXPECT_EQ(2, std::count(names.begin(), names.end(), std::string(N_DIALER_INPUT_EMPTY)));
}

// The first view of that class in the tree under the view, depth first.
std::shared_ptr<platform::View> findClass(const std::shared_ptr<platform::View>& view, const std::string& name) {
    // A null view gives null, and the view itself is checked before its subviews.
    if (!view) return nullptr;
    if (view->className() == name) return view;
    for (const auto& sub : view->subviews())
        if (auto found = findClass(sub, name)) return found;
    return nullptr;
}

void tapCentre(const std::shared_ptr<platform::View>& view) {
    // In a helper an assertion leaves only the helper: a missing view is reported and no tap is
    // sent, but the calling test goes on.
    ASSERT_TRUE(view);
    const auto b = view->bounds();
    // The centre is taken in the view's own coordinates and converted to the window's, which the
    // injector works in.
    platform::EventInjector::tap(view->convertPointToView({b.midX(), b.midY()}, nullptr));
}

// In edit mode a row's delete control shows its delete button, and that button removes the
// row's calls: the way a person deletes one entry.
TEST_F(DialerCallLogListTest, EditModeDeletesARowThroughItsDeleteControlAndItsButton) {
    addRow(-1, "15500001111", CallLogDataModel::kMissed, kNow);
    addRow(-1, "15500002222", CallLogDataModel::kOutgoing, kNow + 10);
    show();
    ASSERT_EQ(2, rows());
    page_->editCallLog();
    // Edit mode changes the rows, and a layout pass gives the delete control its frame before the
    // test aims at its centre.
    window_->layoutIfNeeded();
    const int row = rowOf("15500001111");
    auto cell = list().cellForRowAtIndexPath({0, row});
    ASSERT_TRUE(cell);
    tapCentre(findClass(cell, "DeleteControl"));
    // The first tap brings up the delete button, which needs a layout pass of its own before it
    // can be tapped.
    window_->layoutIfNeeded();
    ASSERT_TRUE(cell->showsDeleteConfirmation());
    EXPECT_EQ(2u, stored().size());  // nothing deleted before the button
    tapCentre(cell->deleteConfirmationButton());
    settle();
    EXPECT_EQ(1, rows());
    EXPECT_EQ(0u, storedCount(-1, "15500001111", CallLogDataModel::kMissed));
    // The other row's record stays, so the button removed only the calls of the row it belongs to.
    EXPECT_EQ(1u, storedCount(-1, "15500002222", CallLogDataModel::kOutgoing));
}

// Filling a row puts its name and number at the left edge; the row's layout moves them past
// the call-type mark. Every way the list is filled again keeps them there.
TEST_F(DialerCallLogListTest, RowsKeepTheirNameAndNumberPastTheCallMarkWhenFilledAgain) {
    addRow(-1, "15500001111", CallLogDataModel::kMissed, kNow);
    addRow(-1, "15500002222", CallLogDataModel::kOutgoing, kNow + 10);
    addRow(-1, "15500003333", CallLogDataModel::kIncoming, kNow + 20);
    show();
    auto expectPlaced = [&](const char* after) {
        SCOPED_TRACE(after);
        // Filling alone leaves the labels at the left edge, so the layout pass has to run before
        // the positions mean anything.
        window_->layoutIfNeeded();
        // All three rows must be on screen, or the loop would pass over a misplaced one without
        // checking it.
        ASSERT_EQ(3u, list().visibleCells().size());
        for (const auto& visible : list().visibleCells()) {
            auto cell = std::dynamic_pointer_cast<CallLogCell>(visible);
            ASSERT_TRUE(cell);
            EXPECT_DOUBLE_EQ(35, cell->nameLabel()->frame().minX());
            EXPECT_DOUBLE_EQ(35, cell->numberLabel()->frame().minX());
        }
    };
    expectPlaced("the first search");
    // Typing a key and deleting it fills the list twice. Settling in between makes sure the first
    // answer has arrived before the second search starts.
    model_->setInputNumber("1");
    settle();
    model_->setInputNumber("");
    settle();
    expectPlaced("a key and delete");
    auto controller = page_->longGestureController();
    // The pad is up before the press, so entering the mode both hides the pad and changes a row's
    // height, and the labels are checked after both.
    model_->setPhonePadShowingState(true);
    controller->setCurrentSelectIndexPath(platform::IndexPath{0, 1});
    controller->enterLongGestureMode();
    ASSERT_TRUE(controller->inLongGestureMode());
    expectPlaced("a long press");
    // Leaving the mode lays the rows out once more, so the positions are checked here as well.
    controller->exitLongGestureMode();
    expectPlaced("leaving long-press mode");
}

// Deleting several contacts at once is told with one notification without a change record;
// the list may name any of them, so the page searches again as it does for one contact.
TEST_F(DialerCallLogListTest, APersonChangeWithoutARecordSearchesAgainAndAnUnknownTypeDoesNot) {
    show();
    auto& center = platform::NotificationCenter::defaultCenter();
    size_t before = answers();
    // Carries neither an object nor user info, which is the form described above; exactly one new
    // answer is expected.
    center.post(N_PERSON_DATA_CHANGED);
    settle();
    EXPECT_EQ(before + 1, answers());

    before = answers();
    platform::Value::Dictionary info;
    // The record is for person 3 with change type 7, a type the page does not act on. It is cast
    // to the base record pointer so that the value stores it as a record.
    info[KEY_PERSON_CHANGED] =
        platform::Value(std::shared_ptr<platform::Record>(NotiPersonChangeData::initWithPersonIdChangeType(3, 7)));
    center.post(N_PERSON_DATA_CHANGED, nullptr, platform::Value(info));
    // Waiting gives an unwanted search time to be answered, so an unchanged count really means
    // that none was started.
    settle();
    EXPECT_EQ(before, answers());
}

}  // namespace
