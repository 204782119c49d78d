/*
 * Covers the category part of the local-services pages: the content rows, the tiles with their
 * icons and marks, the extended page a tile opens, and the city selector. The fixture puts a
 * navigation controller into a window, so a tap shows either as a link in `opened` or as a page in
 * pushed(), and records() shows what was logged for it. Icons come from a fake network, and links
 * are collected instead of opened. Small builders make categories, sub-categories and tiles whose
 * titles and links follow from their names. The screen size is changed by some tests and restored
 * in TearDown, because the layouts depend on it.
 */
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include <cmath>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/usage/UsageAbsUsageAssist.h"
#include "app/foundation/usage/UsageRecord.h"
#include "app/foundation/usage/UsageRecorder.h"
#include "app/foundation/usage/UsageSettings.h"
#include "app/localservices/ui/CategoryContentRowView.h"
#include "app/localservices/ui/CategoryExtendViewController.h"
#include "app/localservices/ui/CitySelectView.h"
#include "app/localservices/ui/HighLightView.h"
#include "app/localservices/ui/NewCategoryRowView.h"
#include "app/localservices/ui/YPIconLoader.h"
#include "app/localservices/ui/tests/CellTestSupport.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/uikit/controls/VerticallyAlignedLabel.h"
#include "app/web/LocalStorage.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

using platform::Rect;
using platform::Value;

namespace {

constexpr uint32_t kLine = 0xeae9e9, kWhite = 0xffffff, kPressed = 0xedebeb;

// Gives the recorder a place to store to, from which records() reads the entries back.
class KeepCategoryRecords : public UsageAbsUsageAssist {
public:
    std::optional<std::string> token() override { return std::nullopt; }
    std::optional<std::string> storagePath() override { return platform::Files::documentsDirectory(); }
};

class CategoryPagesTest : public LocalServicesTest {
public:
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        LocalServicesTest::SetUp();
        // Tests set other screen sizes; the one found here is put back in TearDown.
        savedScreen = platform::Device::screen();
        AppConfiguration::setYellowPageBaseUrl("https://svc.test/page/");
        ypSetLinkOpenerForTesting([this](const QXUrl& link) { opened.push_back(link.url.value_or("")); });
        UsageRecorder::initialize(std::make_shared<KeepCategoryRecords>());
        window = std::make_shared<platform::Window>(Rect{0, 0, 320, 568});
        window->makeKeyAndVisible();
        // The stack starts with a plain page, so pushed() can pick out the extended pages by their
        // type.
        navigation = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
        navigation->setNavigationBarHidden(true);
        auto delegate = std::make_shared<ZuviDialerAppDelegate>();
        // The pages reach the navigation controller through this context, so it is set before a
        // tile is tapped.
        appContext_.navigation = navigation;
        platform::Application::sharedApplication().setDelegate(delegate);
        window->setRootViewController(navigation);
    }
    void TearDown() override {
        network.reset();
        // Icon downloads are shared by the whole process, so the links still waiting are let go
        // before the next test begins.
        platform::pumpUntil([] { return YPIconDownloads::shared().waitingLinks() == 0; });
        // Lets timed work, such as a push still running, end while the window and the navigation
        // controller exist.
        platform::EventInjector::advanceClock(2);
        window->setRootViewController(nullptr);
        navigation.reset();
        window.reset();
        platform::Application::sharedApplication().resetForTesting();
        UsageRecorder::reset();
        ypSetLinkOpenerForTesting(nullptr);
        AppConfiguration::resetToDefaults();
        platform::Device::setScreen(savedScreen);
        LocalServicesTest::TearDown();
    }

    // Every record so far, as (path, action, title, url).
    std::vector<std::vector<std::string>> records() {
        EXPECT_TRUE(platform::pumpUntilIdle());
        std::vector<std::vector<std::string>> out;
        for (const auto& v : UsageSettings::getInst()->getRecords("default").value_or(Value::Array{}))
            if (auto r = UsageRecord::unarchive(v.dataValue())) {
                // A value that is missing or not a string becomes "-", so a test can also state
                // that a record has no title or link.
                auto text = [&](const char* key) {
                    auto it = r->values.find(key);
                    return it != r->values.end() && it->second.isString() ? it->second.stringValue() : "-";
                };
                out.push_back({r->path, text("action"), text("title"), text("url")});
            }
        return out;
    }
    // The extended pages pushed so far.
    std::vector<std::shared_ptr<CategoryExtendViewController>> pushed() {
        // Gives the pushes time to finish before the stack is read.
        platform::EventInjector::advanceClock(1);
        std::vector<std::shared_ptr<CategoryExtendViewController>> out;
        for (const auto& page : navigation->viewControllers())
            if (auto extend = std::dynamic_pointer_cast<CategoryExtendViewController>(page)) out.push_back(extend);
        return out;
    }
    // A press on the view (down, then cancelled): whether it showed the pressed look.
    template <class V>
    bool pressShows(V& view) {
        // Touches are given in window coordinates, so the view must already be in the window.
        const auto p = view.convertPointToView(view.bounds().center(), nullptr);
        const int id = platform::EventInjector::touchDown(p);
        const bool shown = view.pressed();
        // Cancelling instead of lifting the finger ends the press without a click, so nothing is
        // opened or recorded.
        platform::EventInjector::touchCancel(id);
        return shown;
    }

    static std::shared_ptr<CategoryItem> category(const std::string& fields) {
        return CategoryItem::initWithJson(json("{" + fields + "}"));
    }
    static std::shared_ptr<CategoryItem> named(const std::string& title) {
        return category(R"("identifier": ")" + title + R"(", "title": ")" + title +
                        R"(", "link": {"url": "https://svc.test/)" + title + "\"}");
    }
    // sub(2, "a") holds the categories a0 and a1. With n = 0 the list exists but is empty, which
    // is not the same as having no list.
    static std::shared_ptr<SubCategoryItem> sub(int n, const std::string& prefix = "c") {
        auto s = std::make_shared<SubCategoryItem>();
        s->title = "sub-" + prefix;
        s->type = "itemCategory";
        s->cellCategories.emplace();
        for (int i = 0; i < n; ++i) s->cellCategories->push_back(named(prefix + std::to_string(i)));
        return s;
    }
    // The tile's own link, tile-T for the title T, differs from the links of its categories, so a
    // test can see which of the two was opened.
    static std::shared_ptr<NewCategoryItem> tile(const std::string& type,
                                                 std::vector<std::shared_ptr<SubCategoryItem>> subs,
                                                 const std::string& title = "T") {
        auto t = std::make_shared<NewCategoryItem>();
        t->type = type;
        t->title = title;
        t->identifier = title;
        t->categoryId = title;
        t->qxUrl = QXUrl::initWithUrl("https://svc.test/tile-" + title);
        t->subItems = std::move(subs);
        return t;
    }
    static std::shared_ptr<SectionNewCategory> tiles(std::vector<std::shared_ptr<NewCategoryItem>> items,
                                                     std::optional<int64_t> count = std::nullopt) {
        auto s = std::make_shared<SectionNewCategory>();
        // The count is read from the items before the next line moves them away; in the other
        // order it would be 0.
        s->count = count.value_or(static_cast<int64_t>(items.size()));
        s->categories = std::move(items);
        return s;
    }

    platform::ScreenProfile savedScreen;
    // Held by pointer so that TearDown can end the fake network before the rest of the fixture.
    std::unique_ptr<FakeIconNetwork> network = std::make_unique<FakeIconNetwork>();
    std::vector<std::string> opened;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::NavigationController> navigation;
};

// Cuts the alpha byte off, so that a pixel can be compared with a plain RGB value.
uint32_t rgb(const std::shared_ptr<platform::Image>& image, int x, int y) { return image->pixelAt(x, y) & 0xffffffu; }

// ---- Content rows of the extended page ----

TEST_F(CategoryPagesTest, ASubCategoryLaysOutRowsOfThreeUnderItsBand) {
    // Four categories need two rows: a band of 40 and two rows of 50 make 140, and the second row
    // starts at 40 + 50 = 90.
    auto four = CategorySectionRowView::initWithFrame({0, 0, 320, CategorySectionRowView::heightForCount(4)}, sub(4));
    EXPECT_EQ(140, four->frame().size.height);
    ASSERT_EQ(2u, four->contentRows().size());
    EXPECT_EQ(Rect(0, 90, 320, 50), four->contentRows()[1]->frame());
    const auto& first = four->contentRows()[0]->cellViews();
    const auto& second = four->contentRows()[1]->cellViews();
    // 320 does not divide by three, so the columns are 107, 107 and 106, which together fill the
    // width without a gap.
    const double widths[] = {107, 107, 106};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(widths[c], first[c]->frame().size.width);
        EXPECT_EQ(CategoryContentCellView::kTypeFirstRow, first[c]->itemType());
        EXPECT_EQ(CategoryContentCellView::kTypeLaterRow, second[c]->itemType());
    }
    // The fourth category opens the second row; the two cells after it have no data and an empty
    // label.
    EXPECT_EQ("c3", second[0]->itemLabel()->text());
    EXPECT_EQ(nullptr, second[1]->categoryData());
    EXPECT_EQ("", second[2]->itemLabel()->text());
    EXPECT_EQ("sub-c", four->titleLabel()->text());
    EXPECT_EQ(Rect(50, 0, 320, 40), four->titleLabel()->frame());

    // Row 0 draws a top line, later rows do not; all draw their left and bottom lines.
    auto top = platform::Renderer::renderView(*first[1], 1);
    auto later = platform::Renderer::renderView(*second[1], 1);
    // Pixel rows 0 and 49 are the top and bottom edges of a 50-high cell and pixel column 0 is its
    // left edge; x = 50 is well away from the side lines.
    EXPECT_EQ(kLine, rgb(top, 50, 0));
    EXPECT_EQ(kWhite, rgb(later, 50, 0));
    EXPECT_EQ(kLine, rgb(later, 0, 25));
    EXPECT_EQ(kLine, rgb(later, 50, 49));

    // Empty cells ignore taps: no pressed look, no page.
    window->addSubview(four);
    EXPECT_FALSE(pressShows(*second[1]));
    EXPECT_TRUE(pressShows(*second[0]));
    // doClick() goes past the touch handling, so this shows that the click itself also checks for
    // missing data.
    second[2]->doClick();
    EXPECT_TRUE(opened.empty());

    // A sub-category without categories has no rows, and its height is the band's 40 alone.
    auto none = CategorySectionRowView::initWithFrame({0, 0, 320, 40}, sub(0));
    EXPECT_TRUE(none->contentRows().empty());
    EXPECT_EQ(40, CategorySectionRowView::heightForCount(0));
}

TEST_F(CategoryPagesTest, AContentCellColoursMarksOpensAndRecords) {
    auto plain = named("plain");
    auto subtitled = category(
        R"("identifier": "s", "title": "S", "subTitle": "new", "link": {"url": "https://svc.test/s"}, "highlightStyle": "redpoint")");
    auto ribbon = category(
        R"("identifier": "r", "title": "R", "link": {"url": "https://svc.test/r"}, "highlightStyle": "normal", "highlightText": "热")");
    auto s = std::make_shared<SubCategoryItem>();
    // One cell for each kind: a plain category, one with a subtitle and a red point, and one with
    // a text mark.
    s->cellCategories = std::vector<std::shared_ptr<CategoryItem>>{plain, subtitled, ribbon};
    auto row = CategoryContentRowView::initWithFrame({0, 0, 320, 50}, s, 0);
    const auto& cells = row->cellViews();
    EXPECT_EQ(ImageUtils::colorFromHexStringAndDefaultColor(std::string("#333333"), platform::Color::clearColor()),
              cells[0]->itemLabel()->textColor());
    EXPECT_EQ(ImageUtils::colorFromHexStringAndDefaultColor(std::string("#ff2da1f7"), platform::Color::clearColor()),
              cells[1]->itemLabel()->textColor());
    EXPECT_FALSE(cells[1]->highLightView()->highLightItem().has_value());  // a red point shows nothing here
    EXPECT_TRUE(cells[2]->highLightView()->highLightItem().has_value());
    EXPECT_TRUE(cells[2]->highLightView()->drawWithLine());

    row->drawView();  // every binding records again
    cells[0]->setPressed(true);
    EXPECT_EQ(kPressed, rgb(platform::Renderer::renderView(*cells[0], 1), 50, 25));
    cells[0]->doClick();
    EXPECT_EQ(std::vector<std::string>{"https://svc.test/plain"}, opened);
    const auto got = records();
    // Seven records: three "show" entries from building the row, three more from drawView(), and
    // one "selected" from the click.
    ASSERT_EQ(7u, got.size());
    EXPECT_EQ(
        (std::vector<std::string>{"EV_YELLOWPAGE_CATEGORY_CONTENT_ITEM", "show", "plain", "https://svc.test/plain"}),
        got[0]);
    // Entries 3 to 5 are the second round of shows, so entry 4 is the second category, S.
    EXPECT_EQ("S", got[4][2]);
    EXPECT_EQ((std::vector<std::string>{"EV_YELLOWPAGE_CATEGORY_CONTENT_ITEM", "selected", "plain",
                                        "https://svc.test/plain"}),
              got[6]);
}

// ---- New-category cell ----

TEST_F(CategoryPagesTest, ATileTakesItsIconFromTheBundleTheCacheOrTheNetwork) {
    // Each source has its own colour: blue for the bundle icon, cyan for the "more" picture, green
    // for the cache and red for the network. The colour of the drawn icon therefore tells where it
    // came from.
    putBundleIcon("icons/a.png", 0x0000ff);
    putBundleIcon(NewCategoryCellView::kMoreIconPath, 0x00ffff);
    putCachedIcon("https://img.test/c.png", 0x00ff00);
    network->answer("https://img.test/n.png", 200, 0xff0000);
    // `before` is the icon's colour right after drawing and `after` the colour once no download is
    // waiting; 0 means no icon yet. A bundle icon wins over the link, a path missing from the
    // bundle falls back to the cached link, and a link that is not cached fills in later.
    struct Case {
        const char* type;
        const char* fields;
        uint32_t before, after;
    } cases[] = {
        {"itemCategory", R"("iconPath": "icons/a.png", "iconLink": "https://img.test/n.png")", 0x0000ff, 0x0000ff},
        {"itemCategory", R"("iconPath": "icons/none.png", "iconLink": "https://img.test/c.png")", 0x00ff00, 0x00ff00},
        {"itemCategory", R"("iconLink": "https://img.test/n.png")", 0, 0xff0000},
        // The "more" tile shows the bundle's picture whatever its own icon.
        {"item_more", R"("subTitle": "x", "iconPath": "icons/a.png")", 0x00ffff, 0x00ffff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        // With a cell width of 107 the 33-wide icon is centered at x = (107 - 33) / 2 = 37.
        auto cell = NewCategoryCellView::initWithFrame({0, 0, 107, 100});
        auto item = NewCategoryItem::initWithJson(json(std::string("{") + c.fields + "}"));
        item->type = c.type;
        cell->drawView(item);
        EXPECT_EQ(c.before, colourOf(cell->icon()));
        // The colour is compared again only when the downloads are through; in the first two cases
        // the icon must not have changed by then.
        ASSERT_TRUE(platform::pumpUntil([] { return YPIconDownloads::shared().waitingLinks() == 0; }));
        EXPECT_EQ(c.after, colourOf(cell->icon()));
        // The "more" tile hides its subtitle even though its data has one.
        EXPECT_EQ(std::string(c.type) == "item_more", cell->subTitleLabel()->isHidden());
        // 33 high, 16 down, above the title at 55 and the subtitle at 75.
        EXPECT_EQ(Rect(37, 16, 33, 33), cell->iconRect());
        EXPECT_EQ(55, cell->titleLabel()->frame().origin.y);
        EXPECT_EQ(75, cell->subTitleLabel()->frame().origin.y);
    }
}

TEST_F(CategoryPagesTest, OnlyTheLastRowDrawsTheBottomLineAndEmptyCellsIgnoreTaps) {
    std::vector<std::shared_ptr<NewCategoryItem>> items;
    // Seven tiles make rows of 3, 3 and 1, so row 2 is the last.
    for (int i = 0; i < 7; ++i) items.push_back(tile("itemCategory", {sub(1)}, "t" + std::to_string(i)));
    auto section = tiles(items);
    for (int r = 0; r < 3; ++r) {
        auto row = NewCategoryRowView::initWithFrame({0, 0, 320, 100}, section, {0, r}, false);
        const auto& cell = row->categorySubViews()[0];
        EXPECT_EQ(r == 2 ? NewCategoryCellView::kTypeLastRow : NewCategoryCellView::kTypeInner, cell->itemType());
        // y = 99 is the lowest pixel line of a 100-high cell: grey in the last row, white in the
        // rows before it.
        EXPECT_EQ(r == 2 ? kLine : kWhite, rgb(platform::Renderer::renderView(*cell, 1), 50, 99)) << r;
    }
    // A last row of two: its third cell shows no pressed look and opens nothing.
    auto two = tiles({tile("itemCategory", {sub(1)}, "a"), tile("itemCategory", {sub(1)}, "b")});
    auto row = NewCategoryRowView::initWithFrame({0, 100, 320, 100}, two, {0, 0}, false);
    window->addSubview(row);
    EXPECT_FALSE(pressShows(*row->categorySubViews()[2]));
    EXPECT_TRUE(pressShows(*row->categorySubViews()[1]));
    // The click is also sent directly, because a press that shows nothing would not prove that a
    // click does nothing.
    row->categorySubViews()[2]->doClick();
    EXPECT_TRUE(pushed().empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(CategoryPagesTest, ATileOpensItsTargetOrTheExtendedPage) {
    // A recommended tile with a single category opens that category's link at once; with two, the
    // reader has to choose, so the extended page opens.
    auto single = tile("itemRecommand", {sub(1, "one")}, "single");
    auto twoCategories = tile("itemRecommand", {sub(2, "two")}, "double");
    auto categoryTile = tile("itemCategory", {sub(2)}, "cat");
    auto more = tile("item_more", {sub(1)}, "更多");
    auto other = tile("banner", {sub(1)}, "other");
    auto row = NewCategoryRowView::initWithFrame(
        {0, 0, 320, 100}, tiles({single, twoCategories, categoryTile, more, other}), {0, 0}, false);
    // The row for index 0 holds the first three of the five tiles, and building it records a
    // "show" for each of these.
    const size_t shows = records().size();
    ASSERT_EQ(3u, shows);  // each tile with a title and a link

    row->categorySubViews()[0]->doClick();
    // The link is the category's (one0), not the tile's own (tile-single), and the record below
    // names the category too.
    EXPECT_EQ(std::vector<std::string>{"https://svc.test/one0"}, opened);
    EXPECT_TRUE(pushed().empty());
    auto got = records();
    ASSERT_EQ(shows + 1, got.size());
    EXPECT_EQ(
        (std::vector<std::string>{"EV_YELLOWPAGE_NEW_CATEGORY_ITEM", "selected", "one0", "https://svc.test/one0"}),
        got.back());

    row->categorySubViews()[1]->doClick();
    row->categorySubViews()[2]->doClick();
    // Row 1 of the same section begins with the fourth tile, so its first two cells are the "more"
    // tile and the one of unknown type.
    auto second = NewCategoryRowView::initWithFrame(
        {0, 0, 320, 100}, tiles({single, twoCategories, categoryTile, more, other}), {0, 1}, false);
    second->categorySubViews()[0]->doClick();
    second->categorySubViews()[1]->doClick();  // an unknown type does nothing
    auto pages = pushed();
    ASSERT_EQ(3u, pages.size());
    // The pages stand in the order of the taps, and each holds the very item that was tapped, not
    // a copy.
    EXPECT_EQ(twoCategories, pages[0]->item());
    EXPECT_EQ(categoryTile, pages[1]->item());
    EXPECT_EQ(more, pages[2]->item());
    // Still the one link from the first tap: the tiles that pushed a page opened no link as well.
    EXPECT_EQ(1u, opened.size());
    // Opening the extended page records nothing: one "selected" in all.
    size_t selected = 0;
    for (const auto& r : records()) selected += r[1] == "selected";
    EXPECT_EQ(1u, selected);
}

TEST_F(CategoryPagesTest, ATapOnAHideOnClickTileHidesItsMarkFromTheNextDrawing) {
    // This tile has a text mark and asks for it to be hidden after a click; the second one has a
    // red point, which the mark view does not take.
    auto marked = NewCategoryItem::initWithJson(json(
        R"({"categoryId": "h", "title": "H", "type": "itemCategory", "highlightStyle": "normal", "highlightText": "新", "hiddenOnclick": true})"));
    auto red = NewCategoryItem::initWithJson(
        json(R"({"categoryId": "r", "title": "R", "type": "itemCategory", "highlightStyle": "redpoint"})"));
    auto row = NewCategoryRowView::initWithFrame({0, 0, 320, 100}, tiles({marked, red}), {0, 0}, false);
    const auto& cell = row->categorySubViews()[0];
    ASSERT_TRUE(cell->highLightView()->highLightItem().has_value());
    EXPECT_FALSE(row->categorySubViews()[1]->highLightView()->highLightItem().has_value());
    cell->doClick();
    // The click itself leaves the drawn mark alone. It is gone once drawView() binds the same item
    // again.
    EXPECT_TRUE(cell->highLightView()->highLightItem().has_value());
    row->drawView();
    EXPECT_FALSE(cell->highLightView()->highLightItem().has_value());
}

// ---- Extended page ----

TEST_F(CategoryPagesTest, TheCategoryLayoutStacksItsSubCategories) {
    auto page = std::make_shared<CategoryExtendViewController>();
    // The middle sub-category is empty. It gets no band and leaves no gap, so two sections remain.
    page->setItem(tile("itemCategory", {sub(2, "a"), sub(0, "b"), sub(5, "c")}, "美食"));
    page->view();
    EXPECT_EQ("美食", page->headerTitle());
    std::vector<Rect> frames;
    for (const auto& v : page->scrollView()->subviews())
        if (v->className() == "CategorySectionRowView") frames.push_back(v->frame());
    // Two categories take 40 + 50 = 90 and five take 40 + 2 * 50 = 140. The second section starts
    // at 100, a gap of 10 after the first.
    EXPECT_EQ((std::vector<Rect>{{0, 0, 320, 90}, {0, 100, 320, 140}}), frames);
    // The content ends with the last section, 100 + 140 = 240, with no gap added after it.
    EXPECT_EQ(240, page->scrollView()->contentSize().height);
    EXPECT_EQ(Rect(0, headerBarHeight(), 320, heightAdaptedToScreen(415)), page->scrollView()->frame());
    // A later item changes nothing.
    page->setItem(tile("item_more", {}));
    // The title still comes from the first item, since the page had already been built from it.
    EXPECT_EQ("美食", page->headerTitle());
}

TEST_F(CategoryPagesTest, TheMoreLayoutReachesItsLastRow) {
    std::vector<std::shared_ptr<NewCategoryItem>> extra;
    for (int i = 0; i < 16; ++i) extra.push_back(tile("itemCategory", {sub(1)}, "m" + std::to_string(i)));
    // The "more" layout takes its tiles from the data manager, which must be filled before the
    // page's view is built; the item passed to the page has no sub-items.
    UIDataManager::instance().setCategoryExtendData(extra);
    for (double width : {320.0, 375.0}) {
        SCOPED_TRACE(width);
        platform::Device::setScreen({width, width == 320 ? 568.0 : 667.0, 2});
        auto page = std::make_shared<CategoryExtendViewController>();
        page->setItem(tile("item_more", {}, "x"));
        page->view();
        // The title is fixed for this layout; the item's own title "x" is not used.
        EXPECT_EQ("更多", page->headerTitle());
        std::vector<std::shared_ptr<NewCategoryRowView>> rows;
        for (const auto& v : page->scrollView()->subviews())
            if (auto r = std::dynamic_pointer_cast<NewCategoryRowView>(v)) rows.push_back(r);
        // 16 tiles in rows of three make five full rows and one with a single tile.
        ASSERT_EQ(6u, rows.size());
        // Rows grow with the screen but do not shrink: at 320 the factor stays 1 and a row is 100
        // high, at 375 it is 375 / 360 and a row is about 104.2 high.
        const double h = 100 * std::max(width / 360, 1.0);
        EXPECT_DOUBLE_EQ(5 * h, rows[5]->frame().origin.y);
        EXPECT_DOUBLE_EQ(h, rows[5]->frame().size.height);
        EXPECT_EQ(nullptr, rows[0]->headerLabel());
        // Tile 15 is the first in the sixth row (5 * 3 = 15), so no tile has been lost at the end.
        EXPECT_EQ("m15", rows[5]->categorySubViews()[0]->item()->title.value_or(""));
        const auto& scroll = *page->scrollView();
        // The content is at least as high as the visible area and otherwise as high as the rows.
        // At 320 the rows win with 600 against 503, so the last row can be scrolled to.
        EXPECT_DOUBLE_EQ(std::max(6 * h, std::floor(scroll.frame().size.height)), scroll.contentSize().height);
        if (width == 320) {
            EXPECT_EQ(503, scroll.frame().size.height);
            EXPECT_EQ(600, scroll.contentSize().height);
        }
    }
}

TEST_F(CategoryPagesTest, RecommendedServicesBecomeTilesThatOpenAtOnce) {
    auto page = std::make_shared<CategoryExtendViewController>();
    // Sub-categories with 2, 0 and 2 categories become four tiles in one section; the empty one
    // adds nothing.
    page->setItem(tile("itemRecommand", {sub(2, "a"), sub(0, "b"), sub(2, "c")}, "推荐"));
    page->view();
    EXPECT_EQ("推荐", page->headerTitle());
    ASSERT_NE(nullptr, page->tileSection());
    std::vector<std::string> titles;
    for (const auto& t : page->tileSection()->categories) {
        titles.push_back(t->title.value_or(""));
        EXPECT_EQ("itemRecommand", t->type.value_or(""));
        // Each new tile wraps one category in one sub-category. That is the form a tap opens
        // directly, so a recommended tile does not lead to a further extended page.
        ASSERT_EQ(1u, t->subItems->size());
        EXPECT_EQ(1u, t->subItems->front()->cellCategories->size());
    }
    EXPECT_EQ((std::vector<std::string>{"a0", "a1", "c0", "c1"}), titles);
    EXPECT_EQ(4, page->tileSection()->count.value_or(0));
    // The second row holds the fourth tile alone, so its first cell is c1.
    auto row = std::dynamic_pointer_cast<NewCategoryRowView>(page->scrollView()->subviews().at(1));
    ASSERT_NE(nullptr, row);
    row->categorySubViews()[0]->doClick();
    EXPECT_EQ(std::vector<std::string>{"https://svc.test/c1"}, opened);
    EXPECT_TRUE(pushed().empty());

    // For a type it does not know, the page builds no content and does not take over the item's
    // title.
    auto unknown = std::make_shared<CategoryExtendViewController>();
    unknown->setItem(tile("banner", {sub(3)}, "none"));
    unknown->view();
    EXPECT_TRUE(unknown->scrollView()->subviews().empty());
    EXPECT_NE("none", unknown->headerTitle());
}

// ---- City selector ----

TEST_F(CategoryPagesTest, TheCitySelectorSizesItsIconAndText) {
    // `iconW` and `iconH` are the size of the picture; `icon` is where it is drawn.
    struct Case {
        double screen, rowHeight;
        std::string city;
        int iconW, iconH;
        double iconX, fontSize;
        Rect icon;
    };
    // The picture is fitted into a 14 by 14 square that is centered in the height, at (40 - 14) /
    // 2 = 13. A picture of 20 by 10 becomes 14 by 7 and moves down by 3.5 to 16.5. At a width of
    // 414 the left margin and the font grow by 414 / 360 = 1.15: 8 becomes 9.2, 16 becomes 18.4,
    // and the 13 used for the longer name becomes 14.95. The square itself does not grow.
    const Case cases[] = {
        {320, 40, "上海", 20, 20, 8, 16, {8, 13, 14, 14}},
        {320, 40, "乌鲁木齐", 20, 10, 8, 13, {8, 16.5, 14, 7}},
        {414, 40, "上海", 20, 20, 9.2, 18.4, {9.2, 13, 14, 14}},
        {414, 40, "乌鲁木齐", 10, 20, 9.2, 14.95, {9.2, 13, 7, 14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.city + " at " + std::to_string(c.screen));
        platform::Device::setScreen({c.screen, 736, 2});
        auto view = CitySelectView::initWithFrame({0, 0, 70, c.rowHeight});
        view->drawView(c.city);
        view->setIcon(platform::Image::fromPixels(
            std::vector<uint32_t>(static_cast<size_t>(c.iconW * c.iconH), 0xff0000ffu), c.iconW, c.iconH));
        const auto layout = view->layoutInRect(view->bounds());
        EXPECT_NEAR(c.fontSize, layout.fontSize, 1e-9);
        EXPECT_NEAR(c.icon.origin.x, layout.icon.origin.x, 1e-9);
        EXPECT_NEAR(c.icon.origin.y, layout.icon.origin.y, 1e-9);
        EXPECT_NEAR(c.icon.size.width, layout.icon.size.width, 1e-9);
        EXPECT_NEAR(c.icon.size.height, layout.icon.size.height, 1e-9);
        // The text follows the drawn width of the icon, not the square: at 414 the 7-wide icon
        // puts it at 7 + 15 * 1.15 = 24.25.
        EXPECT_NEAR(c.icon.size.width + 15 * std::max(c.screen / 360, 1.0), layout.text.origin.x, 1e-9);
    }
    // Without an icon the text still starts past the icon's square.
    platform::Device::setScreen({320, 568, 2});
    auto bare = CitySelectView::initWithFrame({0, 0, 70, 40});
    bare->drawView("北京");
    bare->setIcon(nullptr);
    // The full square counts when there is no icon: 14 + 15 = 29.
    EXPECT_EQ(29, bare->layoutInRect(bare->bounds()).text.origin.x);
}

TEST_F(CategoryPagesTest, TheCitySelectorShowsTheLastCityAndOpensTheCityPage) {
    auto view = CitySelectView::initWithFrame({0, 0, 70, 45});
    view->drawView("北京");
    // An empty name does not clear the view; the last city stays.
    view->drawView("");
    EXPECT_EQ("北京", view->text());
    EXPECT_NE(nullptr, view->icon());
    EXPECT_EQ(std::optional<std::string>("https://svc.test/page/indexCity.html"), view->qxUrl().url);
    EXPECT_EQ(platform::Color::blackColor(), view->textColor());
    view->setPressed(true);
    EXPECT_EQ(ImageUtils::colorFromHexStringAndDefaultColor(std::string("#2da1f7"), platform::Color::clearColor()),
              view->textColor());
    view->setPressed(false);

    // The city in the page storage is copied to the defaults by the click.
    LocalStorage::setItemForKey("_city", Value("上海"));
    // The opener reads the stored city at the moment the link opens, which shows that the click
    // stores it first and opens the page afterwards.
    ypSetLinkOpenerForTesting([this](const QXUrl& link) {
        opened.push_back(link.url.value_or("") + " " +
                         UserDefaultsManager::stringForKey(CitySelectView::kSelectedCityKey.name).value_or("-"));
    });
    view->doClick();
    // With no city in the page storage, the next click clears the stored one as well, so the
    // opener finds nothing and writes "-".
    LocalStorage::removeKey("_city");
    view->doClick();
    EXPECT_EQ((std::vector<std::string>{"https://svc.test/page/indexCity.html 上海",
                                        "https://svc.test/page/indexCity.html -"}),
              opened);
    const auto got = records();
    ASSERT_EQ(2u, got.size());
    // The record has the action but no title or link, hence the two dashes.
    EXPECT_EQ((std::vector<std::string>{"EV_YELLOWPAGE_CITY_ITEM", "selected", "-", "-"}), got[0]);
}

TEST_F(CategoryPagesTest, TheCityModelReadsItsKeyOnce) {
    UserDefaultsManager::setObjectForKey(Value("杭州"), YellowPageModel::kCurrentCityKey.name);
    YellowPageModel model;
    EXPECT_EQ(std::optional<std::string>("杭州"), model.currentCity());
    UserDefaultsManager::setObjectForKey(Value("南京"), YellowPageModel::kCurrentCityKey.name);
    // The model keeps what it read first, so a later change to the defaults by other code does not
    // reach this instance.
    EXPECT_EQ(std::optional<std::string>("杭州"), model.currentCity());
    model.setCurrentCity("苏州");
    // Setting the city writes it through to the defaults, where a new model finds it.
    EXPECT_EQ(std::optional<std::string>("苏州"),
              UserDefaultsManager::stringForKey(YellowPageModel::kCurrentCityKey.name));
    EXPECT_EQ(std::optional<std::string>("苏州"), YellowPageModel().currentCity());
}

}  // namespace
