/*
 * Drives the pop-up sheet, the pull-down sheet, the skinned search bar and the two selection pages
 * through their public calls, then checks frames, colours, child views and what reached the
 * delegates. The fixture writes a small default skin to disk and opens a key window, so the
 * controls take their colours and pictures from known values. A typical test builds a control,
 * sets a recorder as its delegate, puts it in the window, sends a tap and reads the recorder.
 * Closing may be animated, so the tests move the clock past the duration before they expect a view
 * to be gone.
 */
#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/uikit/skin/tests/SkinTestSupport.h"
#include "app/uikit/sheets/FennickPopUpSheet.h"
#include "app/uikit/pages/CommonMultiSelectTableView.h"
#include "app/uikit/pages/CommonSingleSelectTableViewController.h"
#include "app/uikit/sheets/PullDownSheet.h"
#include "app/uikit/sheets/testing/FakeGuidePointsClient.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/controls/ZVUISearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

using platform::EventInjector;
using platform::Rect;

namespace {

// Gives each test its own skin package and window. The window is the parent for sheets and the
// host for root view controllers, so whatever a test leaves in it goes away with it in TearDown.
class SheetTest : public SkinTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the package path below is built from bundle_.
        SkinTest::SetUp();
        // Style values are hex strings. The search bar test reads several of them back: 0x0000FF
        // as the idle border, 0x00FF00 as the editing border and 0x999999 as the placeholder.
        Dict styles{
            {"defaultCellMainText_color", "0x101010"},      {"blackWith_0.1_alpha_color", "0x1A000000"},
            {"blackWith_0.2_alpha_color", "0x33000000"},    {"pullDown_item_text_color", "0x202020"},
            {"pullDown_background_color", "0xFAFAFA"},      {"pullDown_shadow_color", "0x303030"},
            {"UIZVSearchBarBackground_color", "0x0000FF"},  {"UIZVSearchBarEditingLayerBorder_color", "0x00FF00"},
            {"UIZVSearchBarTextField_color", "0xFFFFFF"},   {"UIZVSearchBar_text_color", "0x111111"},
            {"UIZVSearchBar_placeholder_color", "0x999999"}};
        writePackage(bundle_ + "/Skin/default", DEFAULT_SKIN_ID, true, true, BuildInfo::kBuildNumberValue, styles, {},
                     {{"a@2x.png", red()},
                      {"common_rule_list_call_icon@2x.png", green()},
                      {"detailbtn_sms_normal@2x.png", blue()},
                      {"dialerView_newPoint@2x.png", red()}});
        // Drops the shared resource manager after the package is written, so that the next use
        // starts from the files above and not from state kept by an earlier test.
        ZVDialerResourceManager::resetSharedManager();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Lets slides that are still running reach their end while the window exists; only then is
        // the window released, and the base fixture is torn down last.
        EventInjector::advanceClock(5);
        window.reset();
        SkinTest::TearDown();
    }
    std::shared_ptr<platform::Window> window;
};

// --- pop-up sheet ---

struct SheetRecorder : FennickPopUpSheetDelegate {
    // One line of text for each call, in order of arrival, so a single comparison checks which
    // operation ran, with which index and tag, and that nothing else was called.
    std::vector<std::string> calls;
    // The strings handed over with the last row or icon tap. The cancel and added calls leave it
    // as it was.
    std::vector<std::string> lastInfo;
    void doClickOnPopUpSheet(int index, int tag, const std::vector<std::string>& info) override {
        calls.push_back("row " + std::to_string(index) + " tag " + std::to_string(tag));
        lastInfo = info;
    }
    void doClickOnCancelButtonWithTag(int tag) override { calls.push_back("cancel " + std::to_string(tag)); }
    void doClickIconButton(int index, int tag, const std::vector<std::string>& info) override {
        calls.push_back("icon " + std::to_string(index) + " tag " + std::to_string(tag));
        lastInfo = info;
    }
    void doClickOnAddedCell() override { calls.push_back("added"); }
};

// A delegate with only the required operation.
struct RowsOnly : FennickPopUpSheetDelegate {
    // Counts row taps only. The other operations keep the interface's defaults, so a tap on an
    // icon or on cancel must leave this at 0.
    int rows = 0;
    void doClickOnPopUpSheet(int, int, const std::vector<std::string>&) override { ++rows; }
};

// Makes numbered entries e0 to e(n-1), so a text tells which position it came from: with two
// entries to a row, row 49 must hold e98 and e99.
std::vector<std::string> entries(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("e" + std::to_string(i));
    return v;
}

// Collects the row buttons in subview order, which the tests use as row order: back() is the
// lowest row. Children of the scroll view that are not ZVUIButton are passed over.
std::vector<std::shared_ptr<ZVUIButton>> rowButtons(const FennickPopUpSheet& sheet) {
    std::vector<std::shared_ptr<ZVUIButton>> rows;
    for (auto& v : sheet.scrollView()->subviews())
        if (auto b = std::dynamic_pointer_cast<ZVUIButton>(v)) rows.push_back(b);
    return rows;
}

// What the sheet put into a row button, without the button's own title and image.
std::vector<std::shared_ptr<platform::View>> added(const platform::Button& row) {
    std::vector<std::shared_ptr<platform::View>> out;
    // The title label and image view belong to the button itself and are told apart by pointer, so
    // what is left is the content of the row even when its type is the same.
    for (auto& v : row.subviews())
        if (v != row.titleLabel() && v.get() != row.imageView().get()) out.push_back(v);
    return out;
}

std::vector<std::string> texts(const platform::Button& row) {
    std::vector<std::string> out;
    // Keeps labels only; icons and nested buttons in the row give no text.
    for (auto& v : added(row))
        if (auto l = std::dynamic_pointer_cast<platform::Label>(v)) out.push_back(l->text());
    return out;
}

// Fires the control's touch-up action directly, with no touch position or hit test. It therefore
// checks the wiring of a control, not whether a finger could reach it.
void tapControl(platform::Control& c) { c.sendActionsForControlEvents(platform::ControlEvents::TouchUpInside); }

// Checks row count and panel size for each sheet type. The visible list is the panel height less
// 100 points, of which the cancel button takes the bottom 50.
TEST_F(SheetTest, PopUpGeometryByType) {
    struct Case {
        int type, entries;
        int rows;
        double panel;
        bool scrolls;
    };
    // Types 0 to 5 and 11 pair the entries, and an odd last one makes no row: 3 entries of type 0
    // give 1 row. Type 5 adds one row, so 4 entries give 2 + 1 = 3 rows and a panel of 3 * 50 +
    // 100 = 250. Types 6 to 10 use one row per entry. Seven rows in types 0 and 6 stop at 350 and
    // scroll, with 250 points visible for 350 of content, while type 8 shows all 8 rows in 500.
    const Case cases[] = {
        {0, 3, 1, 150, false}, {1, 2, 1, 150, false}, {2, 4, 2, 200, false},  {3, 2, 1, 150, false},
        {4, 2, 1, 150, false}, {5, 4, 3, 250, false}, {6, 7, 7, 350, true},   {7, 2, 2, 200, false},
        {8, 8, 8, 500, false}, {9, 5, 5, 350, false}, {10, 1, 1, 150, false}, {11, 4, 2, 200, false},
        {0, 14, 7, 350, true},
    };
    const double W = screenWidth();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " entries " << c.entries);
        auto sheet = FennickPopUpSheet::initWithTitle(std::string("Title"), entries(c.entries), c.type);
        window->addSubview(sheet);
        EXPECT_EQ(c.rows, sheet->rowCount());
        EXPECT_EQ(Rect(0, 0, W, screenHeight()), sheet->frame());
        // The panel sits at the bottom of the visible area, so a taller panel starts higher up and
        // its lower edge stays where it is.
        EXPECT_EQ(Rect(0, applicationFrameHeight() + headerBarTopOffset() - c.panel, W, c.panel),
                  sheet->cells()->frame());
        EXPECT_EQ(c.scrolls, sheet->scrollView()->isScrollEnabled());
        EXPECT_DOUBLE_EQ(c.panel - 100, sheet->scrollView()->frame().size.height);
        EXPECT_DOUBLE_EQ(c.rows * 50, sheet->scrollView()->contentSize().height);
        auto rows = rowButtons(*sheet);
        ASSERT_EQ(static_cast<size_t>(c.rows), rows.size());
        // Rows are stacked from 0 in steps of 50, so the frame of the last row also proves the
        // offset of those before it: the third row starts at 100.
        EXPECT_EQ(Rect(0, (c.rows - 1) * 50.0, W, 50), rows.back()->frame());
        EXPECT_EQ(Rect(0, c.panel - 50, W, 50), sheet->cancelButton()->frame());
        // The title bar (picture and label) only outside type 8.
        size_t panelParts = sheet->cells()->subviews().size();
        EXPECT_EQ(c.type == 8 ? 2u : 4u, panelParts);
        // Rows of type 8 and of types above 10 hold nothing beyond the button's own title and
        // image.
        bool empty = c.type == 8 || c.type > 10;
        EXPECT_EQ(empty, added(*rows.front()).empty());
        // Takes the sheet out so that the next case starts with an empty window.
        sheet->removeFromSuperview();
    }
}

// Checks how entries are shared out over rows. Type 0 puts entries 2i and 2i + 1 in row i, so five
// entries make two rows and "stray" is shown nowhere; type 7 puts entry i in row i.
TEST_F(SheetTest, PopUpRowLayoutsAndContent) {
    auto two = FennickPopUpSheet::initWithTitle(std::nullopt, {"Alice", "138", "Home", "139", "stray"}, 0);
    auto rows = rowButtons(*two);
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ((std::vector<std::string>{"Home", "139"}), texts(*rows[1]));
    // attachInfo must match the texts on screen, because the same strings are handed to the
    // delegate when the row is tapped.
    EXPECT_EQ((std::vector<std::string>{"Home", "139"}), two->attachInfo(1));
    EXPECT_EQ(2u, two->cells()->subviews().size()) << "no title bar without a title";

    auto five = FennickPopUpSheet::initWithTitle(std::nullopt, {"Alice", "138", "Bob", "139"}, 5);
    rows = rowButtons(*five);
    ASSERT_EQ(3u, rows.size());
    // The extra row of type 5 comes after the pairs and has a fixed text that is not among the
    // entries.
    EXPECT_EQ((std::vector<std::string>{"Not apply IP rules for this number"}), texts(*rows[2]));
    // The call icon of the skin (4 x 4 points) at the right; the texts leave room for it.
    auto icon = std::dynamic_pointer_cast<platform::ImageView>(rows[0]->subviews().back());
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(Rect(316, 0, 4, 4), icon->frame());
    // The text runs from 10 to 306, which leaves 10 points before the icon at 316. The icon itself
    // ends at the screen edge, 316 + 4 = 320.
    EXPECT_EQ(Rect(10, 0, 296, 30), added(*rows[0])[0]->frame());

    auto seven = FennickPopUpSheet::initWithTitle(std::nullopt, {"138", "139"}, 7);
    rows = rowButtons(*seven);
    EXPECT_EQ((std::vector<std::string>{"139"}), texts(*rows[1]));
    EXPECT_EQ((std::vector<std::string>{"139"}), seven->attachInfo(1));
    // In type 7 the picture at the right is a button of its own and can be tapped apart from the
    // row, unlike the plain image view of type 5.
    auto message = std::dynamic_pointer_cast<ZVUIButton>(rows[1]->subviews().back());
    ASSERT_NE(nullptr, message);
    EXPECT_EQ(Rect(316, 0, 4, 4), message->frame());
}

TEST_F(SheetTest, PopUpRoutesRowsExtraRowAndCancelApartFromTheEntryCount) {
    // The counts cover a short list, a long one and a long odd one. Both 100 and 101 entries give
    // 50 paired rows and the extra row, 51 in all.
    for (int n : {4, 100, 101}) {
        SCOPED_TRACE(n);
        // A new sheet and recorder for each target, because each of these taps closes the sheet: 0
        // is the last paired row, 1 the extra row and 2 the cancel button.
        for (int target : {0, 1, 2}) {
            auto rec = std::make_shared<SheetRecorder>();
            auto sheet = FennickPopUpSheet::initWithTitle(std::string("t"), entries(n), 5);
            sheet->setDelegate(rec);
            window->addSubview(sheet);
            auto rows = rowButtons(*sheet);
            ASSERT_EQ(static_cast<size_t>(n / 2 + 1), rows.size());
            if (target == 0) {
                // The extra row is last, so the last paired row is the one before it. For 101
                // entries its index is 101 / 2 - 1 = 49, which holds e98 and e99; e100 is left
                // out.
                tapControl(*rows[rows.size() - 2]);
                int last = n / 2 - 1;
                EXPECT_EQ((std::vector<std::string>{"row " + std::to_string(last) + " tag 5"}), rec->calls);
                EXPECT_EQ(sheet->attachInfo(last), rec->lastInfo);
                EXPECT_EQ(
                    (std::vector<std::string>{"e" + std::to_string(2 * last), "e" + std::to_string(2 * last + 1)}),
                    rec->lastInfo);
                // A row tap takes the sheet out of the window at once, without moving the clock.
                // The extra row does the same, and only cancel waits for the slide.
                EXPECT_EQ(nullptr, sheet->superview());
            } else if (target == 1) {
                tapControl(*rows.back());
                EXPECT_EQ((std::vector<std::string>{"added"}), rec->calls);
                EXPECT_EQ(nullptr, sheet->superview());
            } else {
                tapControl(*sheet->cancelButton());
                EXPECT_EQ((std::vector<std::string>{"cancel 5"}), rec->calls);
                EXPECT_NE(nullptr, sheet->superview());  // slides out first
                // The small extra time puts the clock past the end of the slide, so the result
                // does not hang on an exact comparison of times.
                EventInjector::advanceClock(FennickPopUpSheet::kAnimationDuration + 0.01);
                EXPECT_EQ(nullptr, sheet->superview());
            }
        }
    }
}

TEST_F(SheetTest, PopUpDelegateWithoutOptionalOperationsIsNotTold) {
    auto d = std::make_shared<RowsOnly>();
    auto sheet = FennickPopUpSheet::initWithTitle(std::nullopt, {"138", "139"}, 7);
    sheet->setDelegate(d);
    window->addSubview(sheet);
    // The icon button is the last child of the row, so this tap goes to the icon and not to the
    // row around it.
    auto icon = std::dynamic_pointer_cast<ZVUIButton>(rowButtons(*sheet)[0]->subviews().back());
    ASSERT_NE(nullptr, icon);
    tapControl(*icon);
    // An icon tap must not fall back to the row operation when the delegate has no icon operation,
    // yet the sheet still closes.
    EXPECT_EQ(0, d->rows);
    EXPECT_EQ(nullptr, sheet->superview());

    // The first sheet is closed by now, so cancel is tried on a second one with the same delegate.
    // Its row count must still be 0 at the end.
    auto other = FennickPopUpSheet::initWithTitle(std::nullopt, {"138", "139"}, 7);
    other->setDelegate(d);
    window->addSubview(other);
    tapControl(*other->cancelButton());
    EventInjector::advanceClock(0.3);
    EXPECT_EQ(nullptr, other->superview());
    EXPECT_EQ(0, d->rows);
}

TEST_F(SheetTest, PopUpBlocksAndBackdrop) {
    auto rec = std::make_shared<SheetRecorder>();
    std::vector<std::string> order;
    int appeared = 0;
    // The blocks take the recorder and counters by reference. The disappear block writes how many
    // delegate calls had been made when it ran, which turns the order of the two into a comparable
    // string.
    auto sheet = FennickPopUpSheet::initWithTitle(
        std::nullopt, {"a", "b"}, 6, [&] { ++appeared; },
        [&] { order.push_back("disappear " + std::to_string(rec->calls.size())); });
    // The appear block has already run when the factory returns, before the sheet has a delegate
    // or a window.
    EXPECT_EQ(1, appeared);
    sheet->setDelegate(rec);
    window->addSubview(sheet);
    // Slides in: the panel starts below the visible area.
    const Rect resting = sheet->cells()->frame();
    EXPECT_GT(sheet->cells()->presentationBounds().size.height, 0);
    EventInjector::advanceClock(0.3);
    EXPECT_EQ(resting, sheet->cells()->frame());

    // The backdrop tells no one and slides the sheet out over 0.2 s.
    tapControl(*sheet->bgView());
    // 0.15 s is inside the slide and the next 0.06 s brings the total to 0.21 s, just past its
    // end. Together the two checks bound the duration from both sides.
    EventInjector::advanceClock(0.15);
    EXPECT_NE(nullptr, sheet->superview());
    EventInjector::advanceClock(0.06);
    EXPECT_EQ(nullptr, sheet->superview());
    EXPECT_TRUE(rec->calls.empty());
    // Leaving by the backdrop does not run the disappear block either.
    EXPECT_TRUE(order.empty());

    // A row: the disappear block before the delegate.
    auto again = FennickPopUpSheet::initWithTitle(
        std::nullopt, {"a", "b"}, 6, {}, [&] { order.push_back("disappear " + std::to_string(rec->calls.size())); });
    again->setDelegate(rec);
    window->addSubview(again);
    tapControl(*rowButtons(*again)[1]);
    // The 0 means that no delegate call had been recorded when the block ran.
    EXPECT_EQ((std::vector<std::string>{"disappear 0"}), order);
    EXPECT_EQ((std::vector<std::string>{"row 1 tag 6"}), rec->calls);
    EXPECT_EQ((std::vector<std::string>{"b"}), rec->lastInfo);
}

// --- pull-down sheet ---

struct PullRecorder : PullDownSheetDelegate {
    // Item taps and requests to remove the sheet are kept apart, so a test can show that one tap
    // caused exactly one of them.
    std::vector<int> items;
    int removes = 0;
    void doClickOnPullDownSheet(int index) override { items.push_back(index); }
    void removePullDownSheet() override { ++removes; }
};

// Returns the direct children that are a T or derived from it, in subview order and without going
// deeper. With platform::View as T it returns all children, which the badge test uses for
// counting.
template <typename T>
std::vector<std::shared_ptr<T>> childrenOf(const platform::View& v) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& s : v.subviews())
        if (auto t = std::dynamic_pointer_cast<T>(s)) out.push_back(t);
    return out;
}

TEST_F(SheetTest, PullDownLaysItemsUnderTheHeader) {
    auto sheet = PullDownSheet::initWithContent({"Add", "Send", "Delete"});
    EXPECT_EQ(Rect(0, 0, 320, 568), sheet->frame());
    auto items = childrenOf<platform::Button>(*sheet);
    ASSERT_EQ(3u, items.size());
    for (int i = 0; i < 3; ++i) {
        // Items are 125 wide against the right edge, 320 - 125 = 195, and stacked from 65 in steps
        // of 46: item 2 starts at 65 + 92 = 157.
        EXPECT_EQ(Rect(195, 65 + 46.0 * i, 125, 46), items[i]->frame());
        EXPECT_EQ(i, items[i]->tag());
    }
    std::vector<double> lines;
    for (auto& l : childrenOf<platform::Label>(*sheet)) lines.push_back(l->frame().origin.y);
    // Each separator starts half a point above its item, so the first is at 65 - 0.5 = 64.5 and
    // the next ones follow 46 points apart.
    EXPECT_EQ((std::vector<double>{64.5, 110.5, 156.5}), lines);
    EXPECT_EQ(Rect(195, 65, 125, 138), sheet->shadowView()->frame());
    // The shadow view must be the first child, since later children are drawn over it. Its height
    // follows the items: 3 * 46 = 138.
    EXPECT_EQ(sheet->shadowView(), sheet->subviews().front());
    EXPECT_DOUBLE_EQ(0.45, sheet->shadowView()->shadowOpacity());

    // Clearing also resets the position and tag of the next item. The two added afterwards start
    // again at 65 with tags 0 and 1, and the shadow shrinks to 2 * 46 = 92.
    sheet->clearAllBtns();
    EXPECT_TRUE(childrenOf<platform::Button>(*sheet).empty());
    EXPECT_TRUE(childrenOf<platform::Label>(*sheet).empty());
    sheet->addContentTitle("One", false, std::nullopt);
    sheet->addContentTitle("Two", false, std::nullopt);
    items = childrenOf<platform::Button>(*sheet);
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(Rect(195, 65, 125, 46), items[0]->frame());
    EXPECT_EQ(0, items[0]->tag());
    EXPECT_EQ(1, items[1]->tag());
    EXPECT_EQ(Rect(195, 65, 125, 92), sheet->shadowView()->frame());
}

TEST_F(SheetTest, PullDownBadgesFollowTheGuidePointType) {
    std::vector<std::string> shown;
    FakeGuidePointsClient guidePoints;
    // The key text is read as the type, so each item below chooses its own badge: key "2" gives
    // type 2.
    guidePoints.type = [](const std::string& key) { return std::stoi(key); };
    guidePoints.shown = [&](const std::string& key) { shown.push_back(key); };
    auto sheet = PullDownSheet::initWithContent({});
    sheet->addContentTitle("new", true, std::string("1"));
    sheet->addContentTitle("dot", true, std::string("2"));
    sheet->addContentTitle("three", true, std::string("3"));
    sheet->addContentTitle("no key", true, std::nullopt);
    sheet->addContentTitle("off", false, std::string("1"));
    auto items = childrenOf<platform::Button>(*sheet);
    ASSERT_EQ(5u, items.size());
    // The badge is taken from the back because the button's own title may also be among its
    // labels.
    auto badge = childrenOf<platform::Label>(*items[0]);
    ASSERT_FALSE(badge.empty());
    EXPECT_EQ("new", badge.back()->text());
    // The badge is centred in the 46-point item, (46 - 15) / 2 = 15.5, and ends 5 points before
    // the right edge of the 125-point button.
    EXPECT_EQ(Rect(80, 15.5, 40, 15), badge.back()->frame());
    auto dot = childrenOf<platform::ImageView>(*items[1]);
    ASSERT_FALSE(dot.empty());
    EXPECT_EQ(Rect(119, 7, 4, 4), dot.back()->frame());
    // The item with the flag off sets the number of children without a badge. Type 3 and the
    // missing key must come out the same.
    size_t plain = childrenOf<platform::View>(*items[4]).size();
    EXPECT_EQ(plain, childrenOf<platform::View>(*items[2]).size());
    EXPECT_EQ(plain, childrenOf<platform::View>(*items[3]).size());
    // Type 3 is reported as shown although it has no badge. The missing key and the item with the
    // flag off are not reported, so "1" appears once.
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), shown);

    // While the presentation library is not started: type -1, nothing shown or reported.
    guidePoints.type = [](const std::string&) { return -1; };
    shown.clear();
    sheet->addContentTitle("absent", true, std::string("1"));
    EXPECT_EQ(plain, childrenOf<platform::View>(*childrenOf<platform::Button>(*sheet).back()).size());
    EXPECT_TRUE(shown.empty());
}

TEST_F(SheetTest, PullDownTapsGoToTheDelegateOnly) {
    auto rec = std::make_shared<PullRecorder>();
    auto sheet = PullDownSheet::initWithContent({"Add", "Send"});
    sheet->setDelegate(rec);
    window->addSubview(sheet);
    // These taps carry a screen position and so pass through hit testing. y = 131 lies in item 1,
    // which covers 111 to 157, and y = 400 is below both items.
    EventInjector::tap({250, 65 + 46 + 20});
    EventInjector::advanceClock(1);
    EXPECT_EQ((std::vector<int>{1}), rec->items);
    EXPECT_EQ(0, rec->removes);
    EventInjector::tap({250, 400});
    EventInjector::advanceClock(1);
    EXPECT_EQ(1, rec->removes);
    EXPECT_EQ((std::vector<int>{1}), rec->items);
    // The sheet does not remove itself after either tap; it only tells the delegate, which has to
    // take it out.
    EXPECT_EQ(window, sheet->superview());
}

// --- skinned search bar ---

TEST_F(SheetTest, SearchBarBorderAndColoursInBothLayouts) {
    const auto bar = platform::Color::fromRGB(0x0000FF);
    const auto editing = platform::Color::fromRGB(0x00FF00);
    // The system version is shared by the whole process, so it is kept here and put back after the
    // loop.
    const std::string saved = platform::Device::systemVersion();
    for (std::string version : {"8.4", "6.1"}) {
        SCOPED_TRACE(version);
        platform::Device::setSystemVersion(version);
        // The manager is renewed and the skin chosen after the version is set and before the bar
        // is built, so the bar starts from the default colours in both rounds, even though the
        // first round ends on another skin.
        ZVDialerResourceManager::resetSharedManager();
        changeSkin(DEFAULT_SKIN_ID);
        auto search = std::make_shared<ZVUISearchBar>(Rect{0, 0, 320, 44});
        // The placeholder takes the skin's colour before any style is applied.
        search->setPlaceholder("Search");
        window->addSubview(search);
        EXPECT_EQ("Search", search->textField()->placeholder());
        // 0x99 is 153, and 153 / 255 = 0.6 for each channel.
        expectColor(search->textField()->placeholderColor(), 0.6, 0.6, 0.6, 1);

        const bool modern = version == "8.4";
        auto layers = search->borderLayers();
        ASSERT_EQ(1u, layers.size());
        // On 8.4 a separate view carries the border, on 6.1 the text field itself. The casts give
        // both branches one pointer type.
        EXPECT_EQ(modern ? search->borderView().get() : static_cast<platform::View*>(search->textField().get()),
                  layers[0]);
        // A new bar: the one-point border has the bar's own colour.
        EXPECT_EQ(bar, layers[0]->borderColor());
        EXPECT_DOUBLE_EQ(1, layers[0]->borderWidth());
        if (!modern) {
            EXPECT_TRUE(search->backgroundView()->isHidden());
            EXPECT_EQ(nullptr, search->backgroundView()->superview());
            EXPECT_EQ(platform::TextFieldBorderStyle::None, search->textField()->borderStyle());
        }

        SkinHandler::setSkinStyleForViewWithHost(std::string("ZVUISearchBar_default_style"), *search, search);
        SkinHandler::applySkinRecursivelyForView(search);
        EXPECT_EQ(platform::Color::fromRGB(0xFFFFFF), search->textField()->backgroundColor());
        EXPECT_EQ(bar, modern ? search->backgroundView()->backgroundColor() : search->backgroundColor());

        search->showBorder();
        // The same layer is read throughout, so this shows that the existing border is recoloured
        // and not replaced by another one.
        EXPECT_EQ(editing, layers[0]->borderColor());
        // A skin change while editing returns the border to the idle colour of the new skin.
        installDownloadedSkin(
            5300, {{"UIZVSearchBarBackground_color", "0xFF0000"}, {"UIZVSearchBarTextField_color", "0x00FFFF"}});
        // Changing the skin and applying it to the view are separate steps; the colours are read
        // after both.
        changeSkin(kTestSkinId);
        SkinHandler::applySkinRecursivelyForView(search);
        EXPECT_EQ(platform::Color::fromRGB(0xFF0000), layers[0]->borderColor());
        EXPECT_EQ(platform::Color::fromRGB(0x00FFFF), search->textField()->backgroundColor());
        search->removeFromSuperview();
    }
    platform::Device::setSystemVersion(saved);
}

// --- multi-select list ---

struct Finish : CommonMultiSelectProtocol {
    // Runs inside checkFinish, so a test can look at the page at the very moment of the call. It
    // may be left empty, and the call is then only counted.
    std::function<void(const MultiSelectSections&)> onFinish;
    int calls = 0;
    void checkFinish(const MultiSelectSections& s) override {
        ++calls;
        if (onFinish) onFinish(s);
    }
};

// Both sections have key 7, and the first has two items with key 2. One item text is empty and one
// is absent, which are separate cases for the fallback to the section's name.
MultiSelectSections sampleSections() {
    using I = MultiSelectItemData;
    return {MultiSelectSectionData::initWithData(
                7, "Alice",
                {I::initWithData(1, std::string(""), false), I::initWithData(2, std::string("139"), false),
                 I::initWithData(2, std::nullopt, false)}),
            MultiSelectSectionData::initWithData(7, "Alias", {I::initWithData(1, std::string("150"), false)})};
}

TEST_F(SheetTest, MultiSelectRowsAndTicks) {
    auto sections = sampleSections();
    auto list = CommonMultiSelectTableView::initWithFrame({0, 65, 320, 415}, sections, false);
    auto& table = *list->tableView();
    EXPECT_EQ(2, list->numberOfSections(table));
    EXPECT_EQ(3, list->numberOfRowsInSection(table, 0));
    // Gives "?" when the cell is of another type, so a wrong cell shows up as a failed comparison
    // and not as a null access.
    auto text = [&](int s, int r) {
        auto cell = std::dynamic_pointer_cast<CommonDataCell>(list->cellForRowAtIndexPath(table, {s, r}));
        return cell ? cell->dataTextLabel()->text() : std::string("?");
    };
    EXPECT_EQ("Alice", text(0, 0));  // empty text: the section's
    EXPECT_EQ("139", text(0, 1));
    EXPECT_EQ("Alice", text(0, 2));  // absent text
    EXPECT_EQ("150", text(1, 0));

    // Same section key twice: only the first section changes.
    list->checkChanged(true, 7, 1);
    EXPECT_TRUE(sections[0]->items[0]->is_checked);
    EXPECT_FALSE(sections[1]->items[0]->is_checked);
    // Same item key twice: both change.
    list->checkChanged(true, 7, 2);
    EXPECT_TRUE(sections[0]->items[1]->is_checked);
    EXPECT_TRUE(sections[0]->items[2]->is_checked);
    list->checkChanged(true, 99, 1);  // no section: nothing
    EXPECT_FALSE(sections[1]->items[0]->is_checked);

    // A tap on a row's check box reaches the records through the list.
    auto cell = std::dynamic_pointer_cast<CommonDataCell>(list->cellForRowAtIndexPath(table, {1, 0}));
    ASSERT_NE(nullptr, cell);
    // The list must be the cell's delegate, since that is the way a flipped check box gets to
    // checkChanged above.
    EXPECT_EQ(list, cell->delegate());
}

TEST_F(SheetTest, MultiSelectPageDoneAndCancel) {
    struct Case {
        bool animateOut;
        bool done;
    };
    // All four pairs of animated or immediate closing with done or cancel. Each round has its own
    // root, page and records.
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(::testing::Message() << "animate " << c.animateOut << " done " << c.done);
        auto root = std::make_shared<platform::ViewController>();
        window->setRootViewController(root);
        auto finish = std::make_shared<Finish>();
        auto sections = sampleSections();
        auto page = CommonMultiSelectTableViewController::initWithStyle(platform::TableViewStyle::Plain, sections,
                                                                        finish, "Choose the number", c.animateOut);
        EXPECT_EQ("Choose the number", page->titleLabel()->text());
        EXPECT_EQ(Rect(0, 65, 320, heightAdaptedToScreen(415)), page->listView()->frame());
        root->presentViewController(page, false);
        bool closedFirst = false;
        // Set after the page is presented and before the tap. It reads the page's state during the
        // call, because once the tap returns the order of closing and reporting can no longer be
        // seen.
        finish->onFinish = [&](const MultiSelectSections& s) {
            EXPECT_EQ(sections, s);
            // Already closing: animated, the slide has begun; otherwise the page is gone.
            closedFirst = c.animateOut ? page->view()->superview() != nullptr : page->view()->superview() == nullptr;
            closedFirst = closedFirst && root->presentedViewController() == (c.animateOut ? page : nullptr);
        };
        tapControl(c.done ? static_cast<platform::Control&>(*page->doneButton())
                          : static_cast<platform::Control&>(*page->cancelButton()));
        // Cancel closes the page in the same way but must not report the selection.
        EXPECT_EQ(c.done ? 1 : 0, finish->calls);
        if (c.done) EXPECT_TRUE(closedFirst);
        // Straight after the tap an animated page is still on screen and an immediate one is gone.
        // Once the clock has passed the duration, both must be gone and the root must present
        // nothing.
        EXPECT_EQ(c.animateOut, page->view()->superview() != nullptr);
        EventInjector::advanceClock(platform::ViewController::kPresentDuration + 0.01);
        EXPECT_EQ(nullptr, page->view()->superview());
        EXPECT_EQ(nullptr, root->presentedViewController());
        window->setRootViewController(nullptr);
    }
}

TEST_F(SheetTest, SingleSelectSkipsTakenKeysAndClosesOnAPick) {
    struct Picked : CommonSingleSelectDelegate {
        std::vector<int> picks;
        void onSelectedData(int data) override { picks.push_back(data); }
    };
    auto picked = std::make_shared<Picked>();
    auto root = std::make_shared<platform::ViewController>();
    window->setRootViewController(root);
    // Items are pairs of text and key, and the next argument lists the keys already taken. Key 2
    // is taken, so "Work" in row 1 cannot be chosen.
    auto page = CommonSingleSelectTableViewController::initWithAllItems({{"Home", 1}, {"Work", 2}}, {2}, picked);
    root->presentViewController(page, false);
    auto& table = *page->tableView();
    // The table hands its row taps to the page.
    EXPECT_EQ(std::dynamic_pointer_cast<platform::TableViewDelegate>(page), table.tableDelegate());
    // An empty result refuses the selection; returning the same path allows it. The page's methods
    // are called directly here, in the order a table would use.
    EXPECT_EQ(std::nullopt, page->willSelectRowAtIndexPath(table, {0, 1}));
    EXPECT_EQ(platform::IndexPath({0, 0}), page->willSelectRowAtIndexPath(table, {0, 0}));
    page->didSelectRowAtIndexPath(table, {0, 0});
    EXPECT_EQ(nullptr, page->view()->superview());  // closed without animation
    // The delegate gets the key of the item, 1, and not its row number, 0.
    EXPECT_EQ((std::vector<int>{1}), picked->picks);
    window->setRootViewController(nullptr);
}

}  // namespace
