/*
 * Tests the rows and the table helpers against a real table in a window, using a skin package
 * written for each test. The fixture writes the package, resets the resource manager and then
 * builds the window and table; a test sets the sections and the cell factory on Rows before
 * calling show(). Results are read from the cells' views, from rendered pixels, or from recorders
 * that stand in as delegates. Most expected colours come from the package written in SetUp.
 */
#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "app/uikit/skin/tests/SkinTestSupport.h"
#include "app/uikit/rows/BaseCommonCell.h"
#include "app/uikit/rows/CommonDataCell.h"
#include "app/uikit/rows/CustomEditingCell.h"
#include "app/uikit/rows/FennickTableViewCell.h"
#include "app/uikit/rows/RoundedCellBackGroundView.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

using platform::IndexPath;
using platform::TableViewCellStyle;

namespace {

// A row that counts how often a style reaches it.
class CountingCell : public BaseCommonCell {
public:
    using BaseCommonCell::BaseCommonCell;
    // Counts the call before passing it on, so the base class still applies the style.
    bool selfSkinChange(const std::string& style) override {
        ++skinned;
        return BaseCommonCell::selfSkinChange(style);
    }
    int skinned = 0;
};

// Sections of given sizes; cells from a factory; selections recorded.
class Rows : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    // One section with a single row unless a test replaces it.
    std::vector<int> sections{1};
    std::function<std::shared_ptr<platform::TableViewCell>(platform::TableView&, IndexPath)> make;
    std::vector<IndexPath> selected;

    // Names the optional methods this object answers; selection has to be among them, or an empty
    // selected list would prove nothing.
    bool implements(platform::TableOptional o) const override {
        return o == platform::TableOptional::DidSelectRow || o == platform::TableOptional::NumberOfSections ||
               o == platform::TableOptional::HeightForRow;
    }
    int numberOfSections(platform::TableView&) override { return int(sections.size()); }
    int numberOfRowsInSection(platform::TableView&, int s) override { return sections[size_t(s)]; }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& t, IndexPath ip) override {
        // Without a factory a bare cell is enough, as in tests that only need row counts.
        return make ? make(t, ip) : std::make_shared<platform::TableViewCell>();
    }
    // Matches the bottom line, which ends at 56.
    double heightForRowAtIndexPath(platform::TableView&, IndexPath) override { return 56; }
    void didSelectRowAtIndexPath(platform::TableView&, IndexPath ip) override { selected.push_back(ip); }
};

class TableCellTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        // The package must exist before cells look up their colours. The keys checked for a row
        // have distinct values, such as green for the selection and blue for the line, so a
        // mixed-up key shows as a wrong colour.
        writePackage(bundle_ + "/Skin/default", DEFAULT_SKIN_ID, true, true, BuildInfo::kBuildNumberValue,
                     {{"defaultCellSelected_color", "0x00FF00"},
                      {"baseContactCell_downSeparateLine_color", "0x0000FF"},
                      {"defaultCellMainText_color", "0x112233"},
                      {"generalSettingCell_Background_color", "0xFFFFFF"},
                      {"generalSettingCell_Background_ht_color", "0xFF0000"},
                      {"defaultUITableViewSeperator_color", "0x000000"},
                      {"cell_style", Dict{{"backgroundColor_color", "0xFF0000"}}}},
                     {}, {{"dailer_item_send_message@2x.png", red()}, {"dailer_item_add_contact@2x.png", green()}});
        // Dropped after the package is written, so that no manager from an earlier test answers
        // with its old resources.
        ZVDialerResourceManager::resetSharedManager();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        rows = std::make_shared<Rows>();
        table = std::make_shared<platform::TableView>(platform::Rect{0, 0, 320, 400}, platform::TableViewStyle::Plain);
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
    }
    // The views go before the base fixture takes down what they were built on.
    void TearDown() override {
        table.reset();
        window.reset();
        SkinTest::TearDown();
    }
    // Reloading alone is not relied on to make the cells; the layout pass brings them into being
    // before the test goes on.
    void show() {
        table->reloadData();
        window->layoutIfNeeded();
    }
    // The middle of the row, converted out of table coordinates for the event injector. In one
    // section of 56 high rows, row 1 spans 56 to 112, so its middle is (160, 84).
    platform::Point centreOf(IndexPath ip) {
        platform::Rect r = table->rectForRowAtIndexPath(ip);
        return table->convertPointToView({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}, nullptr);
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<Rows> rows;
    std::shared_ptr<platform::TableView> table;
};

}  // namespace

TEST_F(TableCellTest, PositionOfARowInItsSection) {
    rows->sections = {1, 2, 3};
    show();
    std::vector<int> got;
    for (int s = 0; s < 3; ++s)
        for (int r = 0; r < rows->sections[size_t(s)]; ++r)
            got.push_back(ZVCreateCell::cellPositionOfIndexPath(*table, {s, r}));
    // The section of one gives 3, the section of two gives 0 and 2, and the section of three gives
    // 0, 1 and 2.
    EXPECT_EQ(got, (std::vector<int>{3, 0, 2, 0, 1, 2}));
}

// Follows one cell from creation through reuse, counting the style calls, and then covers the
// unbound and unknown cases.
TEST_F(TableCellTest, CellsByClassNameAreBoundOnlyWhenNew) {
    ZVCreateCell::registerCellClass<CountingCell>("CountingCell");
    std::vector<std::shared_ptr<CountingCell>> made;
    std::optional<std::string> style = "cell_style";
    // Records each cell handed to the table, so that a reused one appears twice in the list.
    rows->make = [&](platform::TableView& t, IndexPath) {
        auto cell = std::dynamic_pointer_cast<CountingCell>(
            ZVCreateCell::createTableViewCell(t, "CountingCell", TableViewCellStyle::Default, "row", style, table));
        made.push_back(cell);
        return cell;
    };
    show();
    ASSERT_EQ(made.size(), 1u);
    ASSERT_TRUE(made[0]);
    EXPECT_EQ(made[0]->skinned, 1);
    EXPECT_EQ(SkinHandler::handlerForRootView(*table)->getSkinStyleForView(*made[0]), "cell_style");
    show();  // the row comes back from the reuse queue
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1], made[0]);
    // Still 1, because the dequeued cell returns before the binding step.
    EXPECT_EQ(made[0]->skinned, 1);

    // A different identifier finds nothing waiting in the queue, so this is a new cell, and
    // without a style the binding is skipped.
    auto unbound = std::dynamic_pointer_cast<CountingCell>(ZVCreateCell::createTableViewCell(
        *table, "CountingCell", TableViewCellStyle::Default, "other", std::nullopt, table));
    ASSERT_TRUE(unbound);
    EXPECT_EQ(unbound->skinned, 0);
    EXPECT_FALSE(SkinHandler::handlerForRootView(*table)->getSkinStyleForView(*unbound));

    EXPECT_EQ(ZVCreateCell::newTableViewCell("NoSuchCell", TableViewCellStyle::Default, "x"), nullptr);
    // A style is passed along with the unknown name, which checks that no binding is tried on a
    // null cell.
    EXPECT_EQ(ZVCreateCell::createTableViewCell(*table, "NoSuchCell", TableViewCellStyle::Default, "x", style, table),
              nullptr);
    // This name was not registered by the test; it comes from the entries the registry starts
    // with.
    EXPECT_TRUE(std::dynamic_pointer_cast<CustomEditingCell>(
        ZVCreateCell::newTableViewCell("CustomEditingCell", TableViewCellStyle::Default, "x")));

    ZVCreateCell::setExtraCellLineHidden(*table);
    ASSERT_TRUE(table->tableFooterView());
    EXPECT_TRUE(table->tableFooterView()->subviews().empty());
}

// Checks the state straight after setUp, then that both line methods reach the existing label.
TEST_F(TableCellTest, PlainRowHasSkinnedSelectionAndHiddenBottomLine) {
    auto cell = FennickTableViewCell::initWithStyle(TableViewCellStyle::Default, "r");
    EXPECT_EQ(cell->selectedBackgroundView()->backgroundColor(), platform::Color::greenColor());
    ASSERT_TRUE(cell->bl());
    EXPECT_TRUE(cell->bl()->isHidden());
    EXPECT_EQ(cell->bl()->frame(), (platform::Rect{0, 55.5, 320, 0.5}));
    EXPECT_EQ(cell->bl()->backgroundColor(), platform::Color::blueColor());
    cell->setBottomlineIfHidden(false);
    cell->refreshSeparateLineColor(platform::Color::redColor());
    EXPECT_FALSE(cell->bl()->isHidden());
    EXPECT_EQ(cell->bl()->backgroundColor(), platform::Color::redColor());
}

TEST_F(TableCellTest, ExtraRowReusesItsTaggedLabelAndIcon) {
    auto cell = FennickTableViewCell::initWithStyle(TableViewCellStyle::Default, "r");
    cell->onShowSmsCell();
    auto label =
        std::dynamic_pointer_cast<platform::Label>(cell->viewWithTag(FennickTableViewCell::kCustomTextLabelTag));
    auto icon = std::dynamic_pointer_cast<platform::ImageView>(cell->viewWithTag(FennickTableViewCell::kCustomIconTag));
    ASSERT_TRUE(label);
    ASSERT_TRUE(icon);
    EXPECT_EQ(label->text(), "Send message");
    // The default text colour is 0x112233, whose green part 0x22 is 34 of 255, about 0.133.
    EXPECT_NEAR(label->textColor().green, 0x22 / 255.0, 1e-6);
    platform::Rect iconFrame = icon->frame();
    // The size comes from the 4 by 4 package image, the origin from the fixed offsets.
    EXPECT_EQ(iconFrame, (platform::Rect{12, 8, 4, 4}));

    size_t subviews = cell->subviews().size();
    // Much larger than the first icon, so a frame recomputed from the new image would show up
    // below.
    auto big = platform::Image::blank(40, 40, 1);
    cell->addCutomTextLabelWithText("Other", big, platform::Color::redColor());
    // An equal count shows that nothing was added; the two pointer checks after it show that the
    // same views were kept.
    EXPECT_EQ(cell->subviews().size(), subviews);
    EXPECT_EQ(cell->viewWithTag(FennickTableViewCell::kCustomTextLabelTag), label);
    EXPECT_EQ(cell->viewWithTag(FennickTableViewCell::kCustomIconTag), icon);
    EXPECT_EQ(label->text(), "Other");
    EXPECT_EQ(label->textColor(), platform::Color::redColor());
    EXPECT_EQ(icon->image(), big);
    EXPECT_EQ(icon->frame(), iconFrame);  // keeps its first frame
}

// Uses the bottom position because it differs from the default 0, so a position that was not
// passed on would be noticed.
TEST_F(TableCellTest, GroupedRowHasNoBottomLineAndAPositionedHighlight) {
    auto cell = FennickTableViewCell::initWithStyleCellPosition(TableViewCellStyle::Default, "g", kCellPositionBottom);
    EXPECT_FALSE(cell->bl());
    cell->setBottomlineIfHidden(false);  // no effect, no crash
    cell->refreshSeparateLineColor(platform::Color::redColor());
    auto highlight = std::dynamic_pointer_cast<RoundedCellBackGroundView>(cell->selectedBackgroundView());
    ASSERT_TRUE(highlight);
    EXPECT_EQ(highlight->position(), kCellPositionBottom);
    EXPECT_EQ(highlight->fillColor(), platform::Color::redColor());
    // The initialiser's position went to the highlight alone.
    EXPECT_EQ(cell->cellPosition(), 0);  // the stored position is the host's
    EXPECT_EQ(cell->backgroundColor(), platform::Color::whiteColor());
}

TEST_F(TableCellTest, GroupedHighlightIsSquareFromVersion7AndRoundedBelow) {
    // Draws a 100 by 44 view at scale 1 and returns one pixel's alpha, held in the top byte. Fill
    // and border share a colour, so it does not matter which of the two covers the pixel.
    auto alphaAt = [](int position, int x, int y) {
        auto v = std::make_shared<RoundedCellBackGroundView>(platform::Rect{0, 0, 100, 44});
        v->setFillColor(platform::Color::redColor());
        v->setBorderColor(platform::Color::redColor());
        v->setPosition(position);
        return platform::Renderer::renderView(*v, 1)->pixelAt(x, y) >> 24;
    };
    // The version can be changed between checks because the radius is worked out at each draw and
    // each check renders a new view.
    platform::Device::setSystemVersion("7.0");
    EXPECT_EQ(RoundedCellBackGroundView::cornerRadius(), 0);
    EXPECT_EQ(alphaAt(kCellPositionSingle, 1, 2), 255u);
    EXPECT_EQ(alphaAt(kCellPositionMiddle, 0, 0), 255u);
    EXPECT_EQ(alphaAt(7, 50, 20), 0u);  // an unknown position draws nothing
    platform::Device::setSystemVersion("6.1");
    EXPECT_EQ(RoundedCellBackGroundView::cornerRadius(), 10);
    // With radius 10 the top left arc is centred on (10, 11). The middle of pixel (1, 2) is (1.5,
    // 2.5), about 12 away and so outside the shape; with radius 0 the same pixel was filled.
    EXPECT_EQ(alphaAt(kCellPositionSingle, 1, 2), 0u);
    EXPECT_EQ(alphaAt(kCellPositionTop, 1, 2), 0u);
    EXPECT_EQ(alphaAt(kCellPositionTop, 1, 42), 255u);   // square at the bottom
    // The bottom edge lies at 43, which puts the arc's centre at (10, 33). The middle of pixel (1,
    // 42) is about 12.7 away, so it stays clear.
    EXPECT_EQ(alphaAt(kCellPositionBottom, 1, 42), 0u);  // rounded at the bottom
    EXPECT_EQ(alphaAt(kCellPositionSingle, 50, 22), 255u);
}

namespace {
// Keeps each report in order; the defaulted comparison lets a test match the whole list at once.
struct CheckRecorder : CommonDataCellDelegate {
    struct Call {
        bool checked;
        int main, sub;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    void checkChanged(bool checked, int mainData, int subData) override {
        calls.push_back({checked, mainData, subData});
    }
};
// Stores the address of the reported cell, to be compared with the cell the test holds.
struct EditRecorder : CustomEditingCellProtocol {
    std::vector<CustomEditingCell*> cells;
    void clickCell(CustomEditingCell& cell) override { cells.push_back(&cell); }
};
}  // namespace

// Puts a check box row above an editing row, taps both, and shows that their taps reach the
// delegates and leave the table's selection alone.
TEST_F(TableCellTest, CheckBoxRowFlipsReportsAndNeverSelects) {
    auto recorder = std::make_shared<CheckRecorder>();
    std::shared_ptr<CommonDataCell> check;
    rows->sections = {2};
    std::shared_ptr<CustomEditingCell> edit;
    auto editRecorder = std::make_shared<EditRecorder>();
    // The captured pointers are replaced whenever the table asks for a row, so they refer to the
    // cell made last.
    rows->make = [&](platform::TableView&, IndexPath ip) -> std::shared_ptr<platform::TableViewCell> {
        if (ip.row == 0) {
            check = CommonDataCell::initWithData(4, 7, nullptr, false, TableViewCellStyle::Default, "c");
            check->setDelegate(recorder);
            check->setCellText("Friends");
            return check;
        }
        edit = CustomEditingCell::initWithStyle(TableViewCellStyle::Default, "e");
        edit->setCell_data(1);
        // The cell holds its delegate weakly; the local editRecorder keeps it alive for the taps.
        edit->setDelegate(editRecorder);
        return edit;
    };
    show();
    ASSERT_TRUE(check);
    // The box starts at 320 - 37.5 = 282.5 and is 25 wide, which leaves 12.5 to the right edge.
    EXPECT_EQ(check->check_image_view()->frame(), (platform::Rect{320 - 37.5, 12.5, 25, 25}));
    EXPECT_EQ(check->check_image_view()->image(), check->unchecked_image());
    EXPECT_EQ(check->dataTextLabel()->text(), "Friends");

    platform::EventInjector::tap(centreOf({0, 0}));
    EXPECT_EQ(check->check_image_view()->image(), check->checked_image());
    platform::EventInjector::tap(centreOf({0, 0}));
    // Two taps give one report each, with the new state first and the row's own 4 and 7 unchanged.
    EXPECT_EQ(recorder->calls, (std::vector<CheckRecorder::Call>{{true, 4, 7}, {false, 4, 7}}));
    EXPECT_FALSE(check->is_checked());

    // Without a delegate the tap still flips the state, while the recorder stays at two calls.
    check->setDelegate({});
    platform::EventInjector::tap(centreOf({0, 0}));
    EXPECT_TRUE(check->is_checked());
    EXPECT_EQ(recorder->calls.size(), 2u);

    platform::EventInjector::tap(centreOf({0, 1}));
    ASSERT_EQ(editRecorder->cells.size(), 1u);
    EXPECT_EQ(editRecorder->cells[0], edit.get());
    EXPECT_EQ(editRecorder->cells[0]->cell_data(), 1);
    // Covers all four taps: Rows implements selection, so one that had got through would be
    // listed.
    EXPECT_TRUE(rows->selected.empty());
}
