/*
 * Drives the long-press mode of a list with injected touches and checks the strip of command
 * buttons that it opens. LongGestureController stands between the table and its data source and
 * delegate: a long press on a supporting row makes it build a LongGestureOperationView for that
 * row's data, and a tap or a chosen command ends the mode. The view picks its commands from the
 * item and the list's type, and puts those that do not fit on the strip into a sheet behind the
 * last button. Further tests use the view without a controller, for its command lists, its
 * colours, its slides and its drawing. Positions assume an unscrolled table at the window's
 * origin.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/dialer/ui/operation/LongGestureOperationView.h"
#include "app/dialer/ui/operation/tests/OperationFixture.h"
#include "app/contacts/Favorites.h"
#include "app/uikit/rows/LongGestureCellDelegate.h"
#include "app/uikit/skin/SkinHandler.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace {

// Compares field by field, so a failure names the coordinate that is off. The comparison is exact,
// which suits the whole-number frames used here.
void expectFrame(const platform::Rect& expected, const platform::Rect& actual) {
    EXPECT_EQ(expected.origin.x, actual.origin.x);
    EXPECT_EQ(expected.origin.y, actual.origin.y);
    EXPECT_EQ(expected.size.width, actual.size.width);
    EXPECT_EQ(expected.size.height, actual.size.height);
}

// Keeps the order of the commands, because it is also the order of the buttons and of the sheet's
// entries. The commands must not be null.
std::vector<std::string> namesOf(const LongGestureOperationView::Commands& commands) {
    std::vector<std::string> names;
    for (const auto& c : commands) names.push_back(c->className());
    return names;
}

// A row that is both a table cell and a member of the long-press mode. Its data and its support
// for the mode are set by the list, while `mode` records what it was last told. It asks for the
// plain strip, not the coloured one.
class ListRow : public platform::TableViewCell, public LongGestureCellDelegate {
public:
    ListRow() : platform::TableViewCell(platform::TableViewCellStyle::Default, std::string("row")) {}
    const std::any& currentData() const override { return data; }
    void setLongGestureMode(bool on) override { mode = on; }
    bool supportLongGestureMode() const override { return supports; }
    bool colorfulOperationStrip() const override { return false; }
    std::any data;
    bool mode = false;
    bool supports = true;
};

// A list of 20 rows of 50 points (row 3 outside the mode) that hears the mode's changes.
class List : public platform::TableViewDataSource,
             public platform::TableViewDelegate,
             public LongGestureStatusChangeDelegate {
public:
    // Twenty rows of 50 points make 1000 points of content in a table 400 high, so rows 0 to 7 are
    // visible and row 7 is the last of them.
    int numberOfRowsInSection(platform::TableView&, int) override { return 20; }
    // Makes a new cell on each request, so no cell inherits another's mode flag. The number ends
    // in the row index, which lets a test trace a command back to its row: row 4 holds 95554.
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   platform::IndexPath ip) override {
        auto row = std::make_shared<ListRow>();
        auto record = std::make_shared<CallLogDataModel>();
        record->personID = -1;
        record->number = "9555" + std::to_string(ip.row);
        row->data = record;
        row->supports = ip.row != 3;
        return row;
    }
    // Announces the two optional delegate methods that this list overrides; another optional
    // method needs an entry here as well as its override.
    bool implements(platform::TableOptional m) const override {
        return m == platform::TableOptional::HeightForRow || m == platform::TableOptional::DidSelectRow;
    }
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath) override { return 50; }
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath ip) override { selected.push_back(ip.row); }
    void enterLongGestureMode() override { heard.push_back("enter"); }
    void exitLongGestureMode() override { heard.push_back("exit"); }
    std::vector<int> selected;
    std::vector<std::string> heard;
};

class LongGestureTest : public OperationTest {
protected:
    // The list is set as data source and delegate before the controller is made, because the
    // controller takes both places over and hands them back in tearDown(). The rows are loaded
    // afterwards, so they already come through the controller. The last argument, 0, is the list's
    // type: it selects the dial pad's commands and is the value found in the long-press records.
    void SetUp() override {
        OperationTest::SetUp();
        table_ = std::make_shared<platform::TableView>(platform::Rect{0, 0, 320, 400}, platform::TableViewStyle::Plain);
        table_->setDataSource(list_);
        table_->setTableDelegate(list_);
        window_->addSubview(table_);
        controller_ =
            LongGestureController::initWithViewControllerTableViewDelegateSupportedType(nav_, table_, list_, 0);
        table_->reloadData();
        window_->layoutIfNeeded();
    }
    // The controller lets go of the table before the base fixture is taken down. One test has
    // already called tearDown() by then, so a second call must do no harm.
    void TearDown() override {
        controller_->tearDown();
        OperationTest::TearDown();
    }
    // The middle of a row in window coordinates; row 2 gives (160, 125). It holds for the visible
    // rows 0 to 7 while the table is not scrolled.
    static platform::Point rowPoint(int row) { return {160, row * 50.0 + 25}; }

    std::shared_ptr<List> list_ = std::make_shared<List>();
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<LongGestureController> controller_;
};

// The strip and the sheet share out one set of commands by item and list type. A strip can contain
// a command that cannot run, such as the removal of calls for a number without calls, whereas the
// sheet leaves such commands out. Types outside the known range give two empty lists.
TEST_F(LongGestureTest, StripsAndSheetsFollowTheItemAndTheList) {
    const int32_t known = personWithPhones("Known", {{"mobile", platform::Value("13700000003")}});
    struct Case {
        const char* what;
        OperationTarget data;
        int type;
        std::vector<std::string> strip, more;
    };
    const Case cases[] = {
        {"number on the dial pad",
         call(-1, "95555"),
         0,
         {"AddToContactCommand", "RemoveCallsCommand", "SendSMSCommand", "ShareContactCommand", "MoreCommand"},
         {"CopyPhoneNumberCommand", "EditToCallCommand"}},
        {"contact without calls on the dial search",
         hit(known, "13700000003"),
         1,
         {"EditContactCommand", "CopyPhoneNumberCommand", "ShareContactCommand", "SendSMSCommand", "MoreCommand"},
         {"EditToCallCommand", "DeleteContactCommand", "AddToFavoriteCommand"}},
        {"contact in the contacts tab",
         contact(known),
         2,
         {"MakeCallCommand", "SendSMSCommand", "DeleteContactCommand", "EditContactCommand", "MoreCommand"},
         {"ShareContactCommand", "AddToFavoriteCommand"}},
        {"filter results",
         contact(known),
         3,
         {"MakeCallCommand", "SendSMSCommand", "DeleteContactCommand", "EditContactCommand", "MoreCommand"},
         {"ShareContactCommand", "AddToFavoriteCommand"}},
        {"unused type 5",
         contact(known),
         5,
         {"EditToCallCommand", "ShareContactCommand", "CopyPhoneNumberCommand", "MoreCommand"},
         {}},
        {"unknown type", contact(known), 6, {}, {}},
        {"negative type", contact(known), -1, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.strip, namesOf(LongGestureOperationView::commandsForData(c.data, c.type)));
        EXPECT_EQ(c.more, namesOf(LongGestureOperationView::excutablePopupCommandsForData(c.data, c.type)));
    }
    // With calls, a contact on the dial pad offers their removal.
    addRow(known, "13700000003", 1, kNow);
    // The removal takes the third place on the strip and pushes sharing to the head of the sheet.
    // The row added just before is what makes the difference, since the lists are worked out anew
    // on each call.
    EXPECT_EQ((std::vector<std::string>{"EditContactCommand", "CopyPhoneNumberCommand", "RemoveCallsCommand",
                                        "SendSMSCommand", "MoreCommand"}),
              namesOf(LongGestureOperationView::commandsForData(call(known, "13700000003"), 0)));
    EXPECT_EQ((std::vector<std::string>{"ShareContactCommand", "EditToCallCommand", "DeleteContactCommand",
                                        "AddToFavoriteCommand"}),
              namesOf(LongGestureOperationView::excutablePopupCommandsForData(call(known, "13700000003"), 0)));
}

TEST_F(LongGestureTest, TheStripHasFiveButtonsInTheRowsColour) {
    // The results fit a remainder by 6: 9 gives 3 and 6 gives 0. A negative id needs its own rule,
    // because -7 % 6 is -1 in C++, which is no index; it is mapped to 0.
    for (auto [person, index] : {std::pair{9, 3}, {6, 0}, {-7, 0}, {0, 0}})
        EXPECT_EQ(index, LongGestureOperationView::colorIndex(person)) << person;

    auto panel = LongGestureOperationView::initWithTableName("test");
    panel->setRootViewController(nav_);
    // The flag chooses the look: false gives the plain colour whatever the person, true the colour
    // of the person's index.
    panel->loadOperationForData(rowData(call(-1, "95555")), false);
    const auto buttons = panel->commandButtons();
    ASSERT_EQ(5u, buttons.size());
    // Five buttons of 64 points fill the width of 320 exactly, so the strip has nothing to scroll
    // sideways.
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ((platform::Rect{64.0 * static_cast<double>(i), 0, 64, 56}), buttons[i]->frame()) << i;
    EXPECT_EQ((platform::Size{320, 56}), panel->bottomScrollView()->contentSize());
    EXPECT_EQ((platform::Rect{0, 5, 320, 56}), panel->bottomColor()->frame());
    const auto plain = panel->bottomColor()->backgroundColor().value_or(platform::Color());
    // Colour channels are fractions of 255, so 0x44 is 68 / 255, about 0.267, compared with a
    // small tolerance.
    EXPECT_NEAR(0x44 / 255.0, plain.red, 1e-6);
    EXPECT_NEAR(0x66 / 255.0, plain.blue, 1e-6);
    // The removal of calls cannot run without calls: disabled, its label half clear.
    EXPECT_FALSE(buttons[1]->isEnabled());
    // The label is found as the button's last subview, so this check depends on the order in which
    // the panel builds its buttons.
    auto label = std::dynamic_pointer_cast<platform::Label>(buttons[1]->subviews().back());
    ASSERT_TRUE(label);
    EXPECT_EQ("label_RemoveCallsCommand", label->text());
    EXPECT_DOUBLE_EQ(0.5, label->alpha());
    EXPECT_TRUE(buttons[0]->isEnabled());

    // A contact's strip takes the colour of its index.
    auto colourful = LongGestureOperationView::initWithTableName("test");
    colourful->loadOperationForData(rowData(call(9, "1")), true);
    auto bar = colourful->bottomColor()->imageForState(platform::ControlState::Normal);
    ASSERT_TRUE(bar);
    // The pixel has its opacity in the top byte: 0xFF is opaque, and the remaining 0x000013 is the
    // skin's colour for index 3, which person 9 leads to.
    EXPECT_EQ(0xFF000013u, bar->pixelAt(0, 0));  // "0x000013", index 3
    EXPECT_TRUE(colourful->triangle()->imageForState(platform::ControlState::Normal));
}

// The selections in `list_->selected` stay at row 1 to the end: only the short press may select,
// while the presses that open the strip and the tap that closes it must not reach the list as
// selections.
TEST_F(LongGestureTest, APressOpensTheStripAndAnyTapOnlyClosesIt) {
    // Short: an ordinary selection.
    platform::EventInjector::longPress(rowPoint(1), 0.3);
    EXPECT_EQ(std::vector<int>{1}, list_->selected);
    EXPECT_FALSE(controller_->inLongGestureMode());

    platform::EventInjector::longPress(rowPoint(2), 1.0);
    ASSERT_TRUE(controller_->inLongGestureMode());
    EXPECT_EQ((platform::IndexPath{0, 2}), controller_->currentSelectIndexPath());
    EXPECT_FALSE(controller_->showScrollToShow());
    EXPECT_EQ(std::vector<int>{1}, list_->selected);
    // The touch that became a long press must not leave its row highlighted either.
    EXPECT_NE(std::optional(platform::IndexPath{0, 2}), table_->indexPathForSelectedRow());
    ASSERT_TRUE(controller_->operView());
    EXPECT_EQ(5u, controller_->operView()->commandButtons().size());
    // The mode is switched on in the other visible rows too, not only in the pressed one; row 5
    // stands for them.
    EXPECT_TRUE(std::dynamic_pointer_cast<ListRow>(table_->cellForRowAtIndexPath({0, 5}))->mode);
    // The list's own height still answers.
    EXPECT_DOUBLE_EQ(50, table_->rectForRowAtIndexPath({0, 4}).size.height);

    // A second press elsewhere moves the strip; on the last visible rows it asks to scroll.
    platform::EventInjector::longPress(rowPoint(7), 1.0);
    // Row 7 is the last visible one, as 8 rows of 50 fill the 400 points, so its strip would open
    // at the lower edge. Row 2 above had room and did not ask to scroll.
    EXPECT_EQ((platform::IndexPath{0, 7}), controller_->currentSelectIndexPath());
    EXPECT_TRUE(controller_->showScrollToShow());
    // Moving the strip is reported as leaving the mode and entering it again, so a listener sees
    // balanced pairs and needs no separate case for a move.
    EXPECT_EQ((std::vector<std::string>{"enter", "exit", "enter"}), list_->heard);

    // Any tap only closes.
    platform::EventInjector::tap(rowPoint(5));
    EXPECT_FALSE(controller_->inLongGestureMode());
    EXPECT_EQ(std::vector<int>{1}, list_->selected);
    EXPECT_FALSE(std::dynamic_pointer_cast<ListRow>(table_->cellForRowAtIndexPath({0, 5}))->mode);

    // A row outside the mode: the press is a touch; disabled, presses do nothing.
    platform::EventInjector::longPress(rowPoint(3), 1.0);
    EXPECT_FALSE(controller_->inLongGestureMode());
    controller_->setEnableLongGesture(false);
    platform::EventInjector::longPress(rowPoint(2), 1.0);
    EXPECT_FALSE(controller_->inLongGestureMode());
}

// The helper opens the panel only if there is a controller, the mode is on and the asked index
// path is the pressed one. Each condition is broken in turn before the call that meets all three.
TEST_F(LongGestureTest, OnlyThePressedRowTakesThePanel) {
    // The helper is a template that needs no more of a row than showAnimation(), so a plain
    // counter is enough to stand in for a cell.
    struct Row {
        void showAnimation() { ++animations; }
        int animations = 0;
    };
    auto pressed = std::make_shared<Row>(), other = std::make_shared<Row>();
    std::shared_ptr<Row> open;
    auto area = std::make_shared<platform::View>();
    area->setHidden(true);
    EXPECT_FALSE(openLongPressPanelInRow(controller_, {0, 2}, pressed, *area, open));  // outside the mode

    platform::EventInjector::longPress(rowPoint(2), 1.0);
    ASSERT_TRUE(controller_->inLongGestureMode());
    EXPECT_FALSE(openLongPressPanelInRow(controller_, {0, 5}, other, *area, open));
    EXPECT_FALSE(openLongPressPanelInRow(std::shared_ptr<LongGestureController>(), {0, 2}, pressed, *area, open));
    // Checked once after all the refusals: a refused call must leave the area hidden and empty and
    // must not touch `open`.
    EXPECT_TRUE(area->isHidden());
    EXPECT_TRUE(area->subviews().empty());
    EXPECT_EQ(nullptr, open);

    // On success the panel's strip becomes the only subview of the area, the area is shown, the
    // row animates once and `open` is set to that row.
    EXPECT_TRUE(openLongPressPanelInRow(controller_, {0, 2}, pressed, *area, open));
    EXPECT_FALSE(area->isHidden());
    ASSERT_EQ(1u, area->subviews().size());
    EXPECT_EQ(controller_->operView()->bottomView(), area->subviews().front());
    EXPECT_EQ(1, pressed->animations);
    EXPECT_EQ(0, other->animations);
    EXPECT_EQ(pressed, open);
}

// The records add up over the three parts, one for each press whatever its outcome, and each has
// the value 0, the type given to the controller in SetUp().
TEST_F(LongGestureTest, ACommandClosesTheModeAndIsRecordedOnce) {
    platform::EventInjector::longPress(rowPoint(2), 1.0);
    // A pointer of its own keeps the panel alive through the button's action, which ends the mode
    // while the panel is still at work.
    auto panel = controller_->operView();
    ASSERT_TRUE(panel);
    auto buttons = panel->commandButtons();
    // Send SMS: the strip closes at once, one record of the list's type.
    buttons[2]->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EXPECT_FALSE(controller_->inLongGestureMode());
    EXPECT_EQ(std::vector<int64_t>{0}, longClickRecords());

    // More: the sheet of the rest; Cancel closes and still records once.
    platform::EventInjector::longPress(rowPoint(4), 1.0);
    controller_->operView()->commandButtons()[4]->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    // The mode is already closed while the sheet is still open; the sheet's commands work on after
    // the strip has gone.
    EXPECT_FALSE(controller_->inLongGestureMode());
    EXPECT_EQ((std::vector<std::string>{"label_CopyPhoneNumberCommand", "label_EditToCallCommand", "Cancel"}),
              frontTitles());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Cancel"));
    EXPECT_EQ((std::vector<int64_t>{0, 0}), longClickRecords());

    // A command of the sheet runs and is recorded once.
    platform::EventInjector::longPress(rowPoint(4), 1.0);
    controller_->operView()->commandButtons()[4]->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("label_CopyPhoneNumberCommand"));
    // 95554 is the number of row 4, so the command kept the pressed row's item beyond the end of
    // the mode.
    EXPECT_EQ(std::optional<std::string>("95554"), platform::Pasteboard::general().string());
    EXPECT_EQ((std::vector<int64_t>{0, 0, 0}), longClickRecords());
}

// The panel is loaded once and its last button pressed twice, with the favourite stored in
// between. The second title therefore has to be worked out when the sheet opens, not when the
// strip is loaded.
TEST_F(LongGestureTest, TheFavouriteEntryOfTheSheetFollowsTheState) {
    const int32_t known = personWithPhones("Known", {{"mobile", platform::Value("13700000003")}});
    auto panel = LongGestureOperationView::initWithTableName("test");
    panel->setRootViewController(nav_);
    // Type 2 gives the short sheet of the contacts tab, where the favourite is the second entry.
    // The type is set before the item is loaded.
    panel->setSupportedType(2);
    panel->loadOperationForData(rowData(contact(known)), true);
    panel->commandButtons()[4]->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EXPECT_EQ((std::vector<std::string>{"label_ShareContactCommand", "detail_shortcut_favor", "Cancel"}),
              frontTitles());
    // Removes the first sheet without answering it, so the favourite command does not run and the
    // state changes only through the next line.
    platform::ButtonPanel::dismissAllWithoutCallbacks();
    ASSERT_TRUE(Favorites::addFavoriteByRecordId(known));
    panel->commandButtons()[4]->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EXPECT_EQ("detail_shortcut_unfavor", frontTitles()[1]);
}

// Torn down in the middle of the mode, the controller must first end it, so that the listener
// hears "exit", and then put the list back as data source and delegate.
TEST_F(LongGestureTest, TearDownGivesTheTableBack) {
    // The controller has put something else in the list's place. The casts bring the pointer to
    // the base class type that the table returns, since List has several bases.
    EXPECT_NE(std::static_pointer_cast<platform::TableViewDataSource>(list_), table_->dataSource());
    platform::EventInjector::longPress(rowPoint(2), 1.0);
    controller_->tearDown();
    EXPECT_EQ(std::static_pointer_cast<platform::TableViewDataSource>(list_), table_->dataSource());
    EXPECT_EQ(std::static_pointer_cast<platform::TableViewDelegate>(list_), table_->tableDelegate());
    EXPECT_FALSE(controller_->inLongGestureMode());
    EXPECT_EQ("exit", list_->heard.back());
    // The same one-second press that opened the strip before now selects row 2, so the
    // controller's hold on the table's touches is gone as well.
    platform::EventInjector::longPress(rowPoint(2), 1.0);
    EXPECT_FALSE(controller_->inLongGestureMode());
    EXPECT_EQ(std::vector<int>{2}, list_->selected);  // an ordinary touch now
}

// The header-and-strip presentation, which long-press mode leaves unused.
class PanelPresentationTest : public LongGestureTest {
protected:
    // The header starts at y = 20, a place that neither slide ends in, so the later frame checks
    // prove that it was moved. The list is the panel's direct delegate here and hears it without
    // the controller's part.
    void SetUp() override {
        LongGestureTest::SetUp();
        panel_ = LongGestureOperationView::initWithTableName("test");
        panel_->setRootViewController(nav_);
        panel_->setDelegate(list_);
        header_ = std::make_shared<platform::View>(platform::Rect{0, 20, 320, 50});
        panel_->setHeaderView(header_);
        page_->view()->addSubview(header_);
    }
    // The check for an empty set of records is needed because all_of is true for an empty range,
    // so a view that never moved would pass. The mask 3u << 16 cuts the two curve bits out of the
    // options; other option bits are ignored.
    static bool animates(const platform::View& view, double duration) {
        auto records = platform::Animator::shared().recordsForView(view);
        return !records.empty() && std::all_of(records.begin(), records.end(), [&](const auto& r) {
            return std::abs(r.duration - duration) < 1e-9 &&
                   (r.options & (3u << 16)) == platform::AnimationOption::CurveEaseOut;
        });
    }
    std::shared_ptr<LongGestureOperationView> panel_;
    std::shared_ptr<platform::View> header_;
};

TEST_F(PanelPresentationTest, TheStripGoesOnTheTopPageAndCancelLeavesTheMode) {
    // The strip is added to the page on top of the navigation stack, not to the view that holds
    // the header.
    panel_->onLongGesturePressed();
    EXPECT_EQ(nav_->topViewController()->view(), panel_->bottomView()->superview());
    panel_->cancelPressed();
    EXPECT_EQ(std::vector<std::string>{"exit"}, list_->heard);

    // Without a navigation controller the strip goes nowhere.
    auto alone = LongGestureOperationView::initWithTableName("test");
    alone->onLongGesturePressed();
    EXPECT_EQ(nullptr, alone->bottomView()->superview());
}

// A frame shows its end value as soon as the slide starts, so the place is checked at once and the
// movement through the animator's records. At rest the strip sits directly below the 50-point
// header; sliding out moves both up by 50.
TEST_F(PanelPresentationTest, HeaderAndStripSlideInAndOut) {
    auto bottom = panel_->bottomView();
    page_->view()->addSubview(bottom);
    panel_->animatedShow();
    expectFrame({0, 0, 320, 50}, header_->frame());
    expectFrame({0, 50, 320, 50}, bottom->frame());
    EXPECT_TRUE(animates(*header_, 0.2));
    EXPECT_TRUE(animates(*bottom, 0.2));
    settle(0.2);

    // Out: both leave their superviews once the slide has finished.
    panel_->animatedOut();
    expectFrame({0, -50, 320, 50}, header_->frame());
    expectFrame({0, 0, 320, 50}, bottom->frame());
    EXPECT_TRUE(animates(*bottom, 0.2));
    // 0.15 seconds into a slide of 0.2 the strip must still be on the page; the next 0.1 passes
    // the end, and only then are the two views removed.
    settle(0.15);
    EXPECT_EQ(page_->view(), bottom->superview());
    settle(0.1);
    EXPECT_EQ(nullptr, bottom->superview());
    EXPECT_EQ(nullptr, header_->superview());

    // A slide out stopped by a slide in leaves both where they are.
    page_->view()->addSubview(header_);
    page_->view()->addSubview(bottom);
    panel_->animatedShow();
    settle(0.2);
    // The slide out is interrupted halfway. Its completion must then not remove the views, or the
    // strip just shown again would vanish; half a second is long enough for a late removal to show
    // up.
    panel_->animatedOut();
    settle(0.1);
    panel_->animatedShow();
    settle(0.5);
    EXPECT_EQ(page_->view(), bottom->superview());
    EXPECT_EQ(page_->view(), header_->superview());
    expectFrame({0, 50, 320, 50}, bottom->frame());

    // Without a header only the strip moves.
    auto alone = LongGestureOperationView::initWithTableName("test");
    // The strip comes to rest at y = 50 without a header too, so its place does not depend on one
    // being set.
    alone->animatedShow();
    expectFrame({0, 50, 320, 50}, alone->bottomView()->frame());
}

// Whatever the index, the view ends with the frame it had before and with no animation recorded
// for it. A null view must be accepted without effect.
TEST_F(PanelPresentationTest, AViewsStaggeredDropEndsInItsOwnFrame) {
    auto view = std::make_shared<platform::View>(platform::Rect{10, 7, 40, 30});
    page_->view()->addSubview(view);
    for (int index : {0, 3}) {
        LongGestureOperationView::animatedShowAndIndex(view, index);
        expectFrame({10, 7, 40, 30}, view->frame());
        EXPECT_TRUE(platform::Animator::shared().recordsForView(*view).empty()) << index;
    }
    LongGestureOperationView::animatedShowAndIndex(nullptr, 2);
}

TEST_F(PanelPresentationTest, ThePanelDrawsAFaintLineAndForgetsTheHeadersSkin) {
    // At scale 1 a pixel is a point, so the panel's 10 rows can be checked directly. An opacity of
    // 0.2 is 51 of 255, give or take 1 for rounding, and it is read from the top byte of the
    // pixel. The points just outside the line must stay fully clear.
    panel_->setFrame({0, 0, 200, 10});
    auto drawn = platform::Renderer::renderView(*panel_, 1);
    ASSERT_TRUE(drawn);
    // 2 points wide about y = 3: rows 2 and 3, from x = 3 to 150, black at 0.2.
    for (int y : {2, 3})
        for (int x : {3, 80, 149}) EXPECT_NEAR(51, drawn->pixelAt(x, y) >> 24, 1) << x << "," << y;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{80, 1}, {80, 4}, {1, 3}, {151, 3}})
        EXPECT_EQ(0u, drawn->pixelAt(x, y) >> 24) << x << "," << y;
    // The low 24 bits are the colour, and zero there means black.
    EXPECT_EQ(0u, drawn->pixelAt(80, 3) & 0xFFFFFF);

    SkinHandler::setSkinStyleForViewWithHost(std::string("header_style"), *header_, header_);
    ASSERT_TRUE(SkinHandler::handlerForRootView(*header_));
    // The header itself lives on in the fixture, so the handler disappears because the panel is
    // destroyed and not because its view is.
    panel_.reset();
    EXPECT_FALSE(SkinHandler::handlerForRootView(*header_));
}

}  // namespace
