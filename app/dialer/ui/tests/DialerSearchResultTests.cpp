// The dial-search result list: which rows show for the newest keyword, the keypad cap by
// screen band, the action rows, long-press mode and the hit row's detail button.
#include <memory>
#include "app/uikit/testing/FakeAppContext.h"
#include <string>
#include <vector>

#include "app/dialer/ui/calllog/PanContactsCellStrategy.h"
#include "app/dialer/ui/calllog/tests/PageOpenRecorder.h"
#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/dialer/ui/DialerSearchResultViewController.h"
#include "app/gesture/ui/pad/GestureUnRecognizerBar.h"
#include "app/dialer/ui/SearchResultCell.h"
#include "app/dialer/ui/tests/DialerFixture.h"
#include "app/numbers/SearchResultModel.h"
#include "app/search/SearchItemModel.h"
#include "app/uikit/rows/FennickTableViewCell.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/telephony/CallCenter.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// Tests the search result list inside a navigation controller on a window the size of the fake
// device's screen. answer() types a keyword, waits for the real search and then swaps in made-up
// hits under the same key, so the rows are known in advance. The list shows hits only when their
// key matches the model's input, and the model's keypad flag decides whether the row count is
// capped. Drags, long-press mode and sheets change that flag, and the tests follow it together
// with the rows, the delegate's record and the opened dial links.
class RecordingDelegate : public DialerSearchResultViewControllerDelegate {
public:
    void sendMessage() override { said.push_back("sendMessage"); }
    void addContact() override { said.push_back("addContact"); }
    void addToExistingContact() override { said.push_back("addToExistingContact"); }
    std::vector<std::string> said;
};

// Counts how often the table asks for its rows, to tell a reload from none.
class CountingPage : public DialerSearchResultViewController {
public:
    // Counts and then forwards to the real page, so the rows are unaffected.
    int numberOfRowsInSection(platform::TableView& table, int section) override {
        ++asked;
        return DialerSearchResultViewController::numberOfRowsInSection(table, section);
    }
    // A running total; a test compares it before and after a step.
    int asked = 0;
};

// Builds a bare search item. The tests use -1 and 0 for numbers without a contact and a positive
// ID for a contact.
std::shared_ptr<SearchItemModel> hit(int32_t personID, const std::string& number, const std::string& name = "") {
    auto item = std::make_shared<SearchItemModel>();
    item->personID = personID;
    item->number = number;
    item->name = name;
    return item;
}

}  // namespace

class DialerSearchResultTest : public DialerTest {
public:
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        DialerTest::SetUp();
        // The dial links are shared by all tests, so they are reset before and after each one; the
        // tests count opened() from nothing.
        platform::DialLinks::resetToDefaults();
        model_->loadInitialData();
        platform::NotificationCenter::defaultCenter().addObserver(
            this, N_GESTURE_HIDE_UNREGN_BAR, nullptr, [this](const platform::Notification&) { ++barHidden_; });
    }
    // Sheets go first and without callbacks, while the page they belong to still exists. The page
    // is released next, then the window lets go of its root before the controllers are dropped,
    // and the base fixture comes last.
    void TearDown() override {
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        page_.reset();
        if (window_) window_->setRootViewController(nullptr);
        window_.reset();
        nav_.reset();
        root_.reset();
        platform::Application::sharedApplication().resetForTesting();
        AppSettingsModel::resetForTesting();
        platform::DialLinks::resetToDefaults();
        DialerTest::TearDown();
    }

    // The page inside the root page of the application's navigation, on a window of the
    // screen the device reports.
    void show() {
        // A test may call this repeatedly, as the one on screen bands does, so the previous window
        // gives up its controller before it is replaced.
        if (window_) window_->setRootViewController(nullptr);
        // The size is read here once, so Device::setScreen() has to be called before show().
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        root_ = std::make_shared<platform::ViewController>();
        nav_ = std::make_shared<platform::NavigationController>(root_);
        auto app = std::make_shared<ZuviDialerAppDelegate>();
        appContext_.navigation = nav_;
        platform::Application::sharedApplication().setDelegate(app);
        window_->setRootViewController(nav_);
        page_ = std::make_shared<CountingPage>();
        // The delegate is set before view() loads the page in the next step.
        page_->setDelegate(delegate_);
        root_->view()->addSubview(page_->view());
    }
    // Lets the call path's delayed steps run.
    void settle() {
        platform::EventInjector::advanceClock(1);
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // Types the keyword, waits for its answer and gives it these hits.
    void answer(const std::string& keyword, const std::vector<std::shared_ptr<SearchItemModel>>& hits) {
        model_->setInputNumber(keyword);
        // The real answer has to be in before the made-up list replaces it; one arriving later
        // would overwrite the hits. The lists are told apart by their key, so the wait ends only
        // on the answer to this keyword.
        ASSERT_TRUE(platform::pumpUntil(
            [&] { return model_->calllog_list() && model_->calllog_list()->searchKey == keyword; }));
        auto list = std::make_shared<SearchResultModel>();
        list->searchKey = keyword;
        for (const auto& h : hits) list->searchResults.emplace_back(h);
        model_->setCalllog_list(list);
        // Makes the table take up the swapped list right away.
        table().reloadData();
    }
    static std::vector<std::shared_ptr<SearchItemModel>> hits(int count) {
        std::vector<std::shared_ptr<SearchItemModel>> out;
        // Gives 13900001000, 13900001001 and so on: distinct numbers, none with a contact, all
        // starting with the keywords 13 and 139.
        for (int i = 0; i < count; ++i) out.push_back(hit(-1, "1390000" + std::to_string(1000 + i)));
        return out;
    }
    platform::TableView& table() { return *page_->result_tableview(); }
    int rows() { return table().numberOfRowsInSection(0); }
    // The middle of a row, in the window.
    platform::Point rowPoint(int row) {
        auto r = table().rectForRowAtIndexPath({0, row});
        return table().convertPointToView({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}, nullptr);
    }
    // Starts in the middle of row 1 and moves up 60 points, so the list needs at least two rows.
    void drag() {
        auto from = rowPoint(1);
        platform::EventInjector::pan(from, {from.x, from.y - 60});
    }
    void enterLongMode(int row) {
        // The row is chosen before the mode is entered, since entering acts on the current
        // selection.
        page_->longGestureController()->setCurrentSelectIndexPath(platform::IndexPath{0, row});
        page_->longGestureController()->enterLongGestureMode();
    }
    // Null when the row holds another kind of cell, so a caller can also use it to check the type.
    template <class T>
    std::shared_ptr<T> cellAt(int row) {
        return std::dynamic_pointer_cast<T>(table().cellForRowAtIndexPath({0, row}));
    }

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ViewController> root_;
    std::shared_ptr<platform::NavigationController> nav_;
    int barHidden_ = 0;
    std::shared_ptr<CountingPage> page_;
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
};

TEST_F(DialerSearchResultTest, ShowsOnlyTheNewestKeywordsHits) {
    show();
    answer("13", hits(2));
    EXPECT_EQ(2, rows());

    // A result of an older keyword than the one typed last shows nothing.
    auto stale = model_->calllog_list()->copy();
    model_->setInputNumber("139");
    model_->setCalllog_list(stale);
    table().reloadData();
    EXPECT_EQ(0, rows());

    // The empty input shows nothing here, whatever the list holds (the call history).
    answer("", hits(4));
    EXPECT_EQ(0, rows());
}

TEST_F(DialerSearchResultTest, NoHitsOfferTheThreeActionRowsToTheDelegate) {
    show();
    answer("138", {});
    ASSERT_EQ(3, rows());
    // The expected texts go through the same localisation as the page, so the test doesn't depend
    // on the language.
    const std::vector<std::string> texts{platform::L("Send message"), platform::L("Create new contact"),
                                         platform::L("Add to existing contact")};
    for (int row = 0; row < 3; ++row) {
        auto cell = cellAt<FennickTableViewCell>(row);
        ASSERT_TRUE(cell) << row;
        auto label =
            std::dynamic_pointer_cast<platform::Label>(cell->viewWithTag(FennickTableViewCell::kCustomTextLabelTag));
        ASSERT_TRUE(label) << row;
        EXPECT_EQ(texts[row], label->text()) << row;
        EXPECT_EQ(56, table().rectForRowAtIndexPath({0, row}).size.height);
        // The rows are tapped from top to bottom, so the delegate's record must come out in row
        // order.
        platform::EventInjector::tap(rowPoint(row));
    }
    EXPECT_EQ((std::vector<std::string>{"sendMessage", "addContact", "addToExistingContact"}), delegate_->said);
}

TEST_F(DialerSearchResultTest, KeypadCapsRowsByScreenBandUntilTheFirstDrag) {
    struct Case {
        double height;
        int capped;
    };
    // The cap grows with the screen's height: 3 rows at 480 points, 5 at 568, 6 at 667 and 7 at
    // 736. Twenty hits exceed each of these, so the count shows the cap and not the end of the
    // list.
    for (const Case& c : {Case{480, 3}, Case{568, 5}, Case{667, 6}, Case{736, 7}}) {
        SCOPED_TRACE(c.height);
        platform::Device::setScreen({320, c.height, 2});
        // The drag in the previous pass hid the keypad, and without it there is no cap, so it is
        // shown again each time.
        model_->setPhonePadShowingState(true);
        show();
        answer("139", hits(20));
        EXPECT_EQ(c.capped, rows());

        barHidden_ = 0;
        drag();
        EXPECT_FALSE(model_->phonepad_show());
        // With the keypad gone the cap is lifted and all twenty rows are there.
        EXPECT_EQ(20, rows());
        // The drag asks for the gesture bar to be hidden exactly once; the counter was zeroed just
        // before it.
        EXPECT_EQ(1, barHidden_);
    }
}

TEST_F(DialerSearchResultTest, FewHitsAreNotReloadedByTheFirstDrag) {
    show();
    // Three hits fit under even the smallest cap, so hiding the keypad changes no row and a reload
    // would be wasted.
    answer("139", hits(3));
    const int asked = page_->asked;
    drag();
    EXPECT_FALSE(model_->phonepad_show());
    // Compared before rows() is called, so that the test's own query can't enter the count.
    EXPECT_EQ(asked, page_->asked);
    EXPECT_EQ(3, rows());
}

TEST_F(DialerSearchResultTest, LongPressModeGrowsTheSelectedRowAndEndsOnAnyTouchOrDrag) {
    show();
    answer("139", hits(5));
    enum Leave { kRowTap, kBackgroundTap, kDrag };
    for (Leave leave : {kRowTap, kBackgroundTap, kDrag}) {
        SCOPED_TRACE(leave);
        model_->setPhonePadShowingState(false);  // the state before the mode comes back
        // An earlier pass may have scrolled the list, and the taps below rely on the rows' places
        // on screen.
        table().setContentOffset({0, 0});
        enterLongMode(1);
        EXPECT_FALSE(model_->phonepad_show());
        // The selected row doubles from 56 to 112 points to make room, while its neighbour keeps
        // its height.
        EXPECT_EQ(112, table().rectForRowAtIndexPath({0, 1}).size.height);
        EXPECT_EQ(56, table().rectForRowAtIndexPath({0, 2}).size.height);
        EXPECT_EQ(page_->longModeCell(), cellAt<BaseContactCell>(1));
        // Detail buttons of the other rows are off during the mode, and the check after leaving
        // shows them on again.
        EXPECT_FALSE(cellAt<SearchResultCell>(2)->detailButton()->isEnabled());
        // Row taps in the mode run no action.
        if (leave == kRowTap) platform::EventInjector::tap(rowPoint(2));
        // Aims 20 points below the last of the five rows, where the table has no cell, so the
        // touch lands on the background.
        if (leave == kBackgroundTap) {
            auto last = table().rectForRowAtIndexPath({0, 4});
            platform::EventInjector::tap(
                table().convertPointToView({10, last.origin.y + last.size.height + 20}, nullptr));
        }
        if (leave == kDrag) drag();
        EXPECT_FALSE(page_->longGestureController()->inLongGestureMode());
        // The keypad was hidden before the mode, so leaving must not bring it up.
        EXPECT_FALSE(model_->phonepad_show());
        EXPECT_EQ(56, table().rectForRowAtIndexPath({0, 1}).size.height);
        EXPECT_TRUE(cellAt<SearchResultCell>(2)->detailButton()->isEnabled());
    }
    // Covers all three passes: the tap on row 2 only ended the mode and dialled nothing.
    EXPECT_TRUE(platform::DialLinks::opened().empty());

    // The keypad that showed before the mode shows again after it.
    model_->setPhonePadShowingState(true);
    enterLongMode(0);
    EXPECT_FALSE(model_->phonepad_show());
    page_->longGestureController()->exitLongGestureMode();
    EXPECT_TRUE(model_->phonepad_show());
}

TEST_F(DialerSearchResultTest, HitTapRunsTheListClickAndTheDetailButtonOpensThePage) {
    show();
    // The hits cover the three kinds of ID: -1, 0 and a contact's 12.
    answer("139", {hit(-1, "13900001111"), hit(0, "95555"), hit(12, "13900002222", "Li Lei")});
    platform::EventInjector::tap(rowPoint(0));
    // The call goes through delayed steps, so the link is looked for only after the clock has
    // moved on.
    settle();
    ASSERT_EQ(1u, platform::DialLinks::opened().size());
    std::string digits;
    const std::string url = platform::DialLinks::opened()[0].url;
    // Only the digits are compared, so the link's scheme and punctuation don't matter.
    for (char c : url)
        if (c >= '0' && c <= '9') digits += c;
    EXPECT_EQ("13900001111", digits);

    for (int row = 0; row < 3; ++row) cellAt<SearchResultCell>(row)->accessoryButtonClicked();
    // Without a contact, for -1 as well as 0, the page opens with ID 0 and the number; the
    // contact's page opens by ID 12 alone, with no number.
    EXPECT_EQ((std::vector<ShownPage>{{0, "13900001111"}, {0, "95555"}, {12, ""}}), rows_.shown);
}

TEST_F(DialerSearchResultTest, ASheetOfARowHidesTheKeypadUntilItGoes) {
    // Changes what a row tap does: it now raises a sheet instead of dialling. TearDown() resets
    // the settings.
    AppSettingsModel::appSettings()->setListClick(3);  // the clear-calls sheet
    addRow(-1, "13900001111", 0, kNow);
    show();
    answer("139", {hit(-1, "13900001111")});
    model_->setPhonePadShowingState(true);
    platform::EventInjector::tap(rowPoint(0));
    // The sheet is held by the strategy of the tapped row's cell, which is the way to reach it
    // here.
    auto strategy = std::dynamic_pointer_cast<PanContactsCellStrategy>(cellAt<BaseContactCell>(0)->actionStrategy());
    ASSERT_TRUE(strategy && strategy->currentSheet());
    EXPECT_FALSE(model_->phonepad_show());
    auto sheet = strategy->currentSheet();
    // Cancelling runs no action on the calls. The keypad comes back once the sheet has gone, which
    // the clock step allows for.
    sheet->didSelectRowAtButton(*sheet->cancelButton());
    platform::EventInjector::advanceClock(1);
    EXPECT_TRUE(model_->phonepad_show());
}
