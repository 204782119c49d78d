/*
 * Exercises a category row whose title cell opens and closes further rows of the same section in a
 * table. OneCategoryTable answers the table from the section's isOpened flag, which a title click
 * flips, and records how often each row is asked for and the newest view built for it. The fixture
 * catches opened links in a list and restores the screen afterwards. Tests then check row counts,
 * cell types, frames, drawn pixels and the links that taps open.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/localservices/ui/CategoryRowView.h"
#include "app/localservices/ui/HighLightView.h"
#include "app/localservices/IndexSections.h"
#include "app/localservices/tests/LocalServicesTestSupport.h"
#include "app/uikit/controls/VerticallyAlignedLabel.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

using platform::IndexPath;
using platform::Rect;

namespace {

// A table of one category section: one row while closed, getRowCount rows while open.
class OneCategoryTable : public platform::TableViewDataSource {
public:
    // The count follows isOpened at the moment of asking, so the flag and the rows inserted or
    // deleted in the table have to agree.
    int numberOfRowsInSection(platform::TableView&, int) override {
        return section->isOpened ? section->getRowCount() : 1;
    }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table, IndexPath ip) override {
        // Counting requests per row lets a test tell a reloaded row from one left alone.
        ++asked[ip.row];
        auto cell = std::make_shared<platform::TableViewCell>();
        // A new view replaces the stored one on each request, so a pointer taken from here before
        // a reload refers to the old view.
        rows[ip.row] = CategoryRowView::initWithFrame({0, 0, table.bounds().size.width, 42}, section, ip);
        cell->contentView()->addSubview(rows[ip.row]);
        return cell;
    }

    std::shared_ptr<SectionCategory> section;
    std::map<int, int> asked;
    std::map<int, std::shared_ptr<CategoryRowView>> rows;
};

class CollapsibleRowTest : public LocalServicesTest {
protected:
    void SetUp() override {
        LocalServicesTest::SetUp();
        savedScreen = platform::Device::screen();
        // The opener captures this fixture, so TearDown has to remove it before the fixture goes
        // away.
        ypSetLinkOpenerForTesting([this](const QXUrl& link) { opened.push_back(link.url.value_or("")); });
    }
    void TearDown() override {
        ypSetLinkOpenerForTesting(nullptr);
        platform::Device::setScreen(savedScreen);
        LocalServicesTest::TearDown();
    }
    static std::shared_ptr<SectionCategory> section(int items, const std::string& style = "") {
        auto s = std::make_shared<SectionCategory>();
        s->name = "生活";
        for (int i = 0; i < items; ++i) {
            std::string fields = R"({"identifier": "i)" + std::to_string(i) + R"(", "title": "I)" + std::to_string(i) +
                                 R"(", "link": {"url": "https://svc.test/i)" + std::to_string(i) + "\"}";
            if (!style.empty()) fields += R"(, "highlightStyle": ")" + style + "\"";
            s->items.push_back(CategoryItem::initWithJson(json(fields + "}")));
        }
        return s;
    }
    // Rendering at scale 1 makes one point one pixel, so view coordinates can be used directly;
    // the mask drops alpha.
    static uint32_t pixel(platform::View& v, int x, int y) {
        return platform::Renderer::renderView(v, 1)->pixelAt(x, y) & 0xffffffu;
    }

    platform::ScreenProfile savedScreen;
    std::vector<std::string> opened;
};

TEST_F(CollapsibleRowTest, OnlyRowZeroOfMoreThanThreeItemsOpens) {
    struct Case {
        int items, row;
        bool arrow;
    };
    // Three items fit in row 0, so there is nothing to open; the fourth makes row 0 expandable,
    // while later rows have neither arrow nor title text.
    for (const Case& c : {Case{3, 0, false}, Case{4, 0, true}, Case{4, 1, false}, Case{7, 2, false}}) {
        SCOPED_TRACE(std::to_string(c.items) + " items, row " + std::to_string(c.row));
        auto row = CategoryRowView::initWithFrame({0, 0, 320, 42}, section(c.items), {0, c.row});
        EXPECT_EQ(CategoryRowView::kRowTag, row->tag());
        const auto& title = row->categoryTitleView();
        EXPECT_EQ(c.arrow, title->isExpandable());
        EXPECT_EQ(c.row == 0 ? "生活" : "", title->title());
        // The arrow's middle point is drawn in the title's blue.
        const auto tip = title->arrowPoints(title->bounds())[1];
        // One pixel above the tip lies inside the arrow when it is drawn; otherwise the white
        // background shows there.
        EXPECT_EQ(c.arrow, pixel(*title, static_cast<int>(tip.x), static_cast<int>(tip.y) - 1) != 0xffffffu);
        title->doClick();
    }
    auto empty = CategoryRowView::initWithFrame({0, 0, 320, 42}, section(0), {0, 0});
    EXPECT_EQ(nullptr, empty->categoryTitleView());
    EXPECT_TRUE(empty->categorySubViews().empty());
}

TEST_F(CollapsibleRowTest, OpeningInsertsTheFurtherRowsAndClosingDeletesThem) {
    auto table = std::make_shared<platform::TableView>(Rect{0, 0, 320, 400}, platform::TableViewStyle::Plain);
    auto source = std::make_shared<OneCategoryTable>();
    source->section = section(7);
    table->setDataSource(source);
    table->reloadData();
    table->layoutSubviews();
    // The table is registered before the first click, since that click has to change this table's
    // row count.
    UIDataManager::instance().setTableView(table);
    ASSERT_EQ(1, table->numberOfRowsInSection(0));
    auto title = source->rows.at(0)->categoryTitleView();
    // Seven items need three rows and row 0 is already showing, so only rows 1 and 2 are to be
    // inserted.
    EXPECT_EQ(std::vector<IndexPath>({{0, 1}, {0, 2}}), title->getIndexPaths());
    const auto down = title->arrowPoints({0, 0, 80, 42});

    title->doClick();
    table->layoutSubviews();
    EXPECT_TRUE(source->section->isOpened);
    EXPECT_EQ(3, table->numberOfRowsInSection(0));
    EXPECT_GE(source->asked[0], 2);  // the title row reloaded
    // Exactly one request each: the inserted rows are built once, unlike the title row, which is
    // asked for again.
    EXPECT_EQ(1, source->asked[1]);
    EXPECT_EQ(1, source->asked[2]);
    const int titleDrawn = source->asked[0];
    // The view is fetched anew because the reload replaced it. With y growing downwards, a middle
    // point above the end point means the arrow points up.
    const auto up = source->rows.at(0)->categoryTitleView()->arrowPoints({0, 0, 80, 42});
    EXPECT_LT(up[1].y, up[0].y);
    EXPECT_GT(down[1].y, down[0].y);
    // Open: the middle row's column 0 draws a full left line and a bottom line, the last row none.
    EXPECT_EQ(CategoryCellView::kOpenMiddle0, source->rows.at(1)->categorySubViews()[0]->itemType());
    auto& middle = *source->rows.at(1)->categorySubViews()[0];
    // In a cell 42 points high, x = 0 hits the left line and y = 41 the bottom one.
    EXPECT_EQ(0xeae9e9u, pixel(middle, 0, 1));
    EXPECT_EQ(0xeae9e9u, pixel(middle, 40, 41));
    auto& last = *source->rows.at(2)->categorySubViews()[0];
    EXPECT_EQ(CategoryCellView::kOpenLast0, last.itemType());
    EXPECT_EQ(0xffffffu, pixel(last, 40, 41));
    // The last row holds only item 6, so column 1 is the first empty cell and column 2 a further
    // one, each with its own type.
    EXPECT_EQ(CategoryCellView::kFirstEmpty, source->rows.at(2)->categorySubViews()[1]->itemType());
    EXPECT_EQ(CategoryCellView::kFurtherEmpty, source->rows.at(2)->categorySubViews()[2]->itemType());

    // The click must go to the title now on display, not to the one from before the reload.
    auto shownTitle = source->rows.at(0)->categoryTitleView();
    shownTitle->doClick();
    table->layoutSubviews();
    EXPECT_FALSE(source->section->isOpened);
    EXPECT_EQ(1, table->numberOfRowsInSection(0));
    EXPECT_GT(source->asked[0], titleDrawn);
    EXPECT_EQ(CategoryCellView::kClosed, source->rows.at(0)->categorySubViews()[0]->itemType());
}

TEST_F(CollapsibleRowTest, TheTitleTakesEightyPointsTimesTheScale) {
    // At 375 the height gives the scale, 43.75 / 42, or about 1.042; 80 times that is 83.33, and
    // the title is 83 wide. The remaining 292 is 3 * 97 + 1, so the first cell gets 98.
    for (auto [width, titleWidth, titleHeight, cells] :
         {std::tuple{320.0, 80.0, 42.0, std::array<double, 3>{80, 80, 80}},
          std::tuple{375.0, 83.0, 43.75, std::array<double, 3>{98, 97, 97}}}) {
        SCOPED_TRACE(width);
        // The screen is set before the row is built and matches its width; TearDown puts the saved
        // one back.
        platform::Device::setScreen({width, 667, 2});
        auto row = CategoryRowView::initWithFrame({0, 0, width, 42}, section(3), {0, 0});
        EXPECT_EQ(titleWidth, row->categoryTitleView()->frame().size.width);
        EXPECT_DOUBLE_EQ(titleHeight, row->categoryTitleView()->frame().size.height);
        double x = titleWidth;
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(Rect(x, 0, cells[c], 42), row->categorySubViews()[c]->frame());
            x += cells[c];
        }
    }
}

TEST_F(CollapsibleRowTest, MarksSitWhereTheirKindWantsThemAndATapOpensTheItem) {
    struct Case {
        const char* style;
        bool shown, line;
    };
    // A red point is shown without a line and "normal" with one; "banner" leaves the mark without
    // an item.
    for (const Case& c : {Case{"redpoint", true, false}, Case{"normal", true, true}, Case{"banner", false, false}}) {
        SCOPED_TRACE(c.style);
        auto row = CategoryRowView::initWithFrame({0, 0, 320, 42}, section(2, c.style), {0, 0});
        const auto& mark = *row->categorySubViews()[0]->highLightView();
        EXPECT_EQ(c.shown, mark.highLightItem().has_value());
        EXPECT_EQ(c.line, mark.drawWithLine());
        // Falling back to an empty list makes missing points a failed comparison instead of an
        // exception.
        if (std::string(c.style) == "redpoint")
            EXPECT_EQ((std::vector<platform::Point>{{60, 9}}),
                      mark.drawPoints().value_or(std::vector<platform::Point>{}));
    }
    auto row = CategoryRowView::initWithFrame({0, 0, 320, 42}, section(2), {0, 0});
    EXPECT_EQ("I1", row->categorySubViews()[1]->itemLabel()->text());
    row->categorySubViews()[1]->doClick();
    // Column 2 has no item in a section of two, so this tap must add nothing and only the link of
    // item 1 is recorded.
    row->categorySubViews()[2]->doClick();
    EXPECT_EQ(std::vector<std::string>{"https://svc.test/i1"}, opened);
}

}  // namespace
