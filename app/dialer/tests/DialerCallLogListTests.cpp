// The dial-pad page's call-log list over a small history: the filter sheet and titles, edit
// mode, deleting one row, clearing a filter, and long-press mode.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/callerid/CallerDBA.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/dialer/calllog/PanContactsCellStrategy.h"
#include "app/dialer/operation/LongGestureController.h"
#include "app/dialer/DialerViewController.h"
#include "app/dialer/tests/PadFixture.h"
#include "app/numbers/SearchResultModel.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/calllog/contactcell/BaseContactCell.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

// Counted in seconds like kNow, and used to put a call on the day before.
constexpr int32_t kDay = 86400;

// Runs the real page over stored calls. A test adds its records first, then calls show(), and then
// settle() after a step that starts a search, because the list is filled by answers that arrive
// later on the main thread.
class DialerCallLogListTest : public PadTest {
protected:
    void SetUp() override {
        PadTest::SetUp();
        // The model is made by the base set-up, so it can be loaded only after that has run.
        model_->loadInitialData();
    }
    void TearDown() override {
        // Closing without callbacks keeps a sheet that a test left open from applying a filter
        // while the page is being taken down.
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        if (page_ && page_->isViewLoaded()) page_->view()->removeFromSuperview();
        page_.reset();
        // Work still queued for the page runs out here, before the window, navigation, application
        // and settings it may reach are reset.
        ASSERT_TRUE(platform::pumpUntilIdle());
        window_->setRootViewController(nullptr);
        nav_.reset();
        root_.reset();
        platform::Application::sharedApplication().resetForTesting();
        AppSettingsModel::resetForTesting();
        PadTest::TearDown();
    }
    // The page in the root page of the application's navigation, once its first answer
    // has arrived.
    void show() {
        // The shell is built from the outside in: navigation, application delegate and window come
        // first, and the page last, because loading the page's view already starts its first
        // search.
        root_ = std::make_shared<platform::ViewController>();
        nav_ = std::make_shared<platform::NavigationController>(root_);
        auto app = std::make_shared<ZuviDialerAppDelegate>();
        app->setActiveNavigationController(nav_);
        app->setIsDataInitialized(true);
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
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(platform::pumpUntilIdle());
            ASSERT_TRUE(platform::pumpUntil([&] {
                const auto& list = model_->calllog_list();
                return list && list->searchKey.value_or("") == model_->input_number() &&
                       model_->getLastestKeyWord().value_or("") == model_->input_number();
            }));
        }
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    platform::TableView& list() { return *page_->contactlist_view(); }
    int rows() { return list().numberOfRowsInSection(0); }
    std::string title() { return page_->header_title()->titleLabel()->text(); }
    // Counts the list broadcasts since the test began. Tests compare it with an earlier count,
    // because show() has already caused some.
    size_t answers() const {
        const auto names = postedNames();
        return static_cast<size_t>(std::count(names.begin(), names.end(), N_CALL_LOG_LIST_CHANGED));
    }
    // Stored calls as (person id, number, type), in insertion order.
    std::vector<std::tuple<int32_t, std::string, int32_t>> stored() {
        // The base class name is needed here: this class has its own rows(), the number of visible
        // rows, which hides the one that reads the stored records.
        std::vector<std::tuple<int32_t, std::string, int32_t>> out;
        for (const auto& r : CallLogTest::rows()) out.emplace_back(std::get<0>(r), std::get<1>(r), std::get<2>(r));
        return out;
    }
    // All three fields must be equal, so a record of 195555 is never counted for 95555.
    size_t storedCount(int32_t personID, const std::string& number, int32_t type) {
        const auto all = stored();
        return static_cast<size_t>(std::count(all.begin(), all.end(), std::make_tuple(personID, number, type)));
    }
    // The list row of a number, whatever grouping the row shows it in.
    int rowOf(const std::string& number) {
        // Stored numbers may carry display grouping, so only their digits are compared, and the
        // argument must be bare digits too. The index in the result list serves as the row in
        // section 0. The cast throws for a row that is not a call-log record, so this works only
        // while the list shows history.
        const auto& entries = model_->calllog_list()->searchResults;
        for (size_t i = 0; i < entries.size(); ++i) {
            std::string digits;
            for (char c : std::any_cast<std::shared_ptr<CallLogDataModel>>(entries[i])->number.value_or(""))
                if (c >= '0' && c <= '9') digits += c;
            if (digits == number) return static_cast<int>(i);
        }
        // Row 0 is still returned so that the caller can go on, but the test is already marked as
        // failed.
        ADD_FAILURE() << "no row of " << number;
        return 0;
    }

    std::shared_ptr<platform::ViewController> root_;
    std::shared_ptr<platform::NavigationController> nav_;
    std::shared_ptr<DialerViewController> page_;
};

// Each button is tried with the pad shown and with it hidden, because opening the sheet hides the
// pad and closing it has to bring back the earlier state, not simply show the pad.
TEST_F(DialerCallLogListTest, SheetButtonsApplyTheirFiltersAndGiveThePadBack) {
    addRow(-1, "15500001111", CallLogDataModel::kMissed, kNow);
    show();
    struct Case {
        const char* button;
        int filter;
    };
    const Case cases[] = {
        {"Missed_logs", 1}, {"Outgoing_logs", 3}, {"Incoming_logs", 4}, {"Unknown_logs", 2}, {"All_logs", 0}};
    for (bool padShown : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.button);
            model_->setPhonePadShowingState(padShown);
            page_->callLogTitleTabTypesClicked();
            // The pad is down while the sheet is open, whichever state was set just before.
            EXPECT_FALSE(model_->phonepad_show());
            ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L(c.button)));
            EXPECT_EQ(c.filter, page_->filterType());
            // The header puts a space after the filter's name, so the bare label would not compare
            // equal.
            EXPECT_EQ(platform::L(c.button) + " ", title());
            EXPECT_EQ(padShown, model_->phonepad_show());
            settle();
        }
    }

    // Cancel applies nothing and gives the pad back as it was.
    page_->onClickFilter(1);
    settle();
    page_->callLogTitleTabTypesClicked();
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Cancel")));
    EXPECT_EQ(1, page_->filterType());
    EXPECT_FALSE(model_->phonepad_show());
    EXPECT_TRUE(platform::ButtonPanel::visiblePanels().empty());
}

// The history holds two calls with person -1 and one of contact 12. The unknown filter shows the
// two, and clearing it may remove only those, leaving the contact's call stored.
TEST_F(DialerCallLogListTest, ClearingTheUnknownFilterTakesExactlyTheRecordsOfNoContact) {
    own(12, "13900002222");
    addRow(-1, "15500001111", CallLogDataModel::kMissed, kNow);
    addRow(12, "13900002222", CallLogDataModel::kOutgoing, kNow + 10);
    addRow(-1, "95555", CallLogDataModel::kIncoming, kNow + 20);
    show();
    page_->onClickFilter(2);
    settle();
    ASSERT_EQ(2, rows());

    page_->clearAllCallLog();
    ASSERT_EQ(1u, alertCount());
    std::string expected = platform::L("Clear recent %@ call logs?");
    std::string name = platform::L("Unknown");
    // The title uses the filter's name in lower case. The parameter is unsigned char because
    // tolower is undefined for negative values, which bytes of a translated name could give.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    expected.replace(expected.find("%@"), 2, name);
    EXPECT_EQ(expected, platform::AlertView::visibleAlerts()[0]->title());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Cancel")));
    // Cancel must leave the store alone, so all three records are still there.
    EXPECT_EQ(3u, stored().size());

    page_->clearAllCallLog();
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Ok")));
    settle();
    EXPECT_EQ(
        (std::vector<std::tuple<int32_t, std::string, int32_t>>{{12, "13900002222", CallLogDataModel::kOutgoing}}),
        stored());
    EXPECT_EQ(0, rows());

    // Clear with an empty list shows nothing.
    page_->clearAllCallLog();
    EXPECT_EQ(0u, alertCount());
}

TEST_F(DialerCallLogListTest, EditOnAnEmptyListOnlySearchesAgain) {
    show();
    ASSERT_EQ(0, rows());
    // Taken after show() has settled, so the page's own first answers are already counted and the
    // edit attempt must add exactly one.
    const size_t before = answers();
    page_->editCallLog();
    EXPECT_FALSE(list().isEditing());
    EXPECT_TRUE(page_->clearall_button()->isHidden());
    EXPECT_TRUE(page_->doneButton()->isHidden());
    settle();
    EXPECT_EQ(before + 1, answers());
}

// Under the missed filter the six records make four rows. The contact's two missed calls share one
// row, three other numbers have a row each, and the outgoing call is left out.
TEST_F(DialerCallLogListTest, DeletingARowTakesOnlyItsOwnRecordsAndTheLastOneEndsEditing) {
    own(12, "13900002222");
    addRow(12, "13900002222", CallLogDataModel::kMissed, kNow);
    addRow(12, "13900002222", CallLogDataModel::kOutgoing, kNow + 10);
    addRow(12, "13900002222", CallLogDataModel::kMissed, kNow - kDay);
    addRow(-1, "15500001111", CallLogDataModel::kMissed, kNow + 20);
    addRow(-1, "95555", CallLogDataModel::kMissed, kNow + 40);
    addRow(-1, "195555", CallLogDataModel::kMissed, kNow + 50);
    show();
    page_->onClickFilter(1);
    settle();
    ASSERT_EQ(4, rows());

    page_->editCallLog();
    ASSERT_TRUE(list().isEditing());
    EXPECT_FALSE(page_->clearall_button()->isHidden());

    // The contact's missed calls of every day (its one row joins them), not its outgoing
    // call.
    list().commitEditingForRow({0, rowOf("13900002222")});
    EXPECT_TRUE(list().isEditing());
    EXPECT_EQ(3, rows());
    EXPECT_EQ(4u, stored().size());
    EXPECT_EQ(0u, storedCount(12, "13900002222", CallLogDataModel::kMissed));
    EXPECT_EQ(1u, storedCount(12, "13900002222", CallLogDataModel::kOutgoing));

    // A short number: only its own record, not the longer one that ends with it.
    list().commitEditingForRow({0, rowOf("95555")});
    // Matching by number ending would also take 195555 here and leave two records instead of
    // three.
    EXPECT_EQ(3u, stored().size());
    EXPECT_EQ(1u, storedCount(-1, "195555", CallLogDataModel::kMissed));
    EXPECT_TRUE(list().isEditing());

    while (rows() > 1) list().commitEditingForRow({0, 0});
    EXPECT_TRUE(list().isEditing());
    // Edit mode ends because the filtered list is empty, not because the history is: the contact's
    // outgoing call does not belong to the missed list and does not keep editing alive.
    list().commitEditingForRow({0, 0});
    settle();
    EXPECT_FALSE(list().isEditing());
    EXPECT_TRUE(page_->clearall_button()->isHidden());
}

// The first attempt happens in edit mode and must be refused. The second editCallLog() leaves edit
// mode, after which the same call succeeds with the row selected earlier, since the selection is
// not set again.
TEST_F(DialerCallLogListTest, LongPressModeOnlyOutsideEditModeAndATapLeavesIt) {
    addRow(-1, "15500001111", CallLogDataModel::kMissed, kNow);
    addRow(-1, "15500002222", CallLogDataModel::kMissed, kNow + 10);
    show();
    auto controller = page_->longGestureController();
    page_->editCallLog();
    controller->setCurrentSelectIndexPath(platform::IndexPath{0, 1});
    controller->enterLongGestureMode();
    EXPECT_FALSE(controller->inLongGestureMode());
    page_->editCallLog();

    // The pad is shown beforehand so that both effects can be seen: the mode hides it, and leaving
    // the mode brings it back.
    model_->setPhonePadShowingState(true);
    controller->enterLongGestureMode();
    ASSERT_TRUE(controller->inLongGestureMode());
    EXPECT_TRUE(page_->in_multiSelect_mode());
    EXPECT_FALSE(model_->phonepad_show());
    // Only the selected row grows, to twice the usual 56. Its neighbour keeps its height, and
    // after the tap the selected row is back at 56.
    EXPECT_EQ(112, list().rectForRowAtIndexPath({0, 1}).size.height);
    EXPECT_EQ(56, list().rectForRowAtIndexPath({0, 0}).size.height);
    // The tap lands on another row, not the selected one, and still just leaves the mode.
    page_->didSelectRowAtIndexPath(list(), {0, 0});
    EXPECT_FALSE(controller->inLongGestureMode());
    EXPECT_FALSE(page_->in_multiSelect_mode());
    EXPECT_TRUE(model_->phonepad_show());
    EXPECT_EQ(56, list().rectForRowAtIndexPath({0, 1}).size.height);
}

TEST_F(DialerCallLogListTest, RemovingTheLastCallOfARowSearchesAgain) {
    // The setting decides what a tap on a row does, so it has to be in place before the tap for
    // the clearing sheet to open.
    AppSettingsModel::appSettings()->setListClick(PanContactsCellStrategy::kClearCallLogs);
    addRow(-1, "15500001111", CallLogDataModel::kMissed, kNow);
    show();
    ASSERT_EQ(1, rows());
    page_->didSelectRowAtIndexPath(list(), {0, 0});
    // The sheet belongs to the strategy of the tapped cell, so the test reaches it through that
    // cell and then calls the handler directly instead of pressing a button.
    auto cell = std::dynamic_pointer_cast<BaseContactCell>(list().cellForRowAtIndexPath({0, 0}));
    auto strategy = std::dynamic_pointer_cast<PanContactsCellStrategy>(cell->actionStrategy());
    ASSERT_TRUE(strategy && strategy->currentSheet());
    strategy->doClearLogsAfterClick(0);  // "Remove last call"
    settle();
    EXPECT_TRUE(stored().empty());
    // The row held a single call, so removing the last one leaves nothing to show. The list drops
    // the row only if it is searched again.
    EXPECT_EQ(0, rows());
}

// The page's first search may look a caller identity up and store it before the page has
// finished loading; the page listens before it searches, so it searches again and the row
// shows the name at once, not at the next refresh.
TEST_F(DialerCallLogListTest, ACallerIdentityStoredDuringTheFirstSearchIsSearchedAgain) {
    auto& center = platform::NotificationCenter::defaultCenter();
    bool stored = false;
    // The observer stands in for a stored identity by posting the change during the first search.
    // exchange() returns the old flag, so it posts only once; otherwise each repeated search would
    // set off another without end.
    center.addObserver(&stored, N_DIALER_INPUT_EMPTY, nullptr, [&](const platform::Notification&) {
        if (!std::exchange(stored, true)) center.post(N_DID_CALLERIDS_CHANGED);
    });
    show();
    // The observer is keyed by the address of a local and captures it by reference, so it must be
    // gone before the test returns.
    center.removeObserver(&stored);
    const auto names = postedNames();
    // One broadcast comes from the first search and one from its repeat. A count of 1 would mean
    // that the page began to listen too late.
    EXPECT_EQ(2, std::count(names.begin(), names.end(), std::string(N_DIALER_INPUT_EMPTY)));
}

}  // namespace
