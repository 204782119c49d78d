/*
 * Checks the favourite, recommendation and coupon cells of the home list: where their icons come
 * from, how they lay out, which marks they show and what a tap opens. Items are built from small
 * JSON snippets and drawn into cells, while a fake network holds or releases downloads and a
 * replaced link opener collects opened addresses. Icon tests depend on order: answers are set and
 * the network held first, cells drawn next, and the result read once the shared download queue is
 * empty. That queue outlives a single test, so the fixture drains it at the end.
 */
#include <gtest/gtest.h>

#include "app/foundation/UserDefaultsManager.h"
#include "app/localservices/ui/CouponCellView.h"
#include "app/localservices/ui/FavouriteRowView.h"
#include "app/localservices/ui/HighLightView.h"
#include "app/localservices/ui/RecommendCellView.h"
#include "app/localservices/ui/YPIconLoader.h"
#include "app/localservices/ui/tests/CellTestSupport.h"
#include "app/uikit/controls/UILabelStrikeThrough.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::Rect;

namespace {

// One flat colour per source, so the colour of a cell's icon tells which source supplied it.
constexpr uint32_t kBundle = 0x0000ff, kCache = 0x00ff00, kNet = 0xff0000, kActivity = 0xffff00;

class HomeCellTest : public LocalServicesTest {
protected:
    void SetUp() override {
        LocalServicesTest::SetUp();
        savedScreen = platform::Device::screen();
        // The opener records the address instead of leaving the app. A link without an address is
        // recorded as an empty string, so it would still show up in the list.
        ypSetLinkOpenerForTesting([this](const QXUrl& link) { opened.push_back(link.url.value_or("")); });
    }
    void TearDown() override {
        // Downloads still waiting hand their answers back before the next test.
        network.reset();
        platform::pumpUntil([] { return YPIconDownloads::shared().waitingLinks() == 0; });
        // The opener captures this fixture, so it must be taken out before the fixture is
        // destroyed.
        ypSetLinkOpenerForTesting(nullptr);
        platform::Device::setScreen(savedScreen);
        LocalServicesTest::TearDown();
    }
    static bool idle() { return YPIconDownloads::shared().waitingLinks() == 0; }

    // The argument is the inside of a JSON object without its braces, so a test names just the
    // fields it cares about.
    static std::shared_ptr<FavouriteItem> favourite(const std::string& extra) {
        return FavouriteItem::initWithJson(json("{" + extra + "}"));
    }
    static std::shared_ptr<CategoryItem> recommend(const std::string& extra) {
        return CategoryItem::initWithJson(json("{" + extra + "}"));
    }
    // Items are numbered from 0: favourites(2) holds f0 and f1 with the titles F0 and F1.
    static std::shared_ptr<SectionFavourite> favourites(int count) {
        auto s = std::make_shared<SectionFavourite>();
        s->title = "常用";
        for (int i = 0; i < count; ++i)
            s->favouriteItems.push_back(favourite("\"identifier\": \"f" + std::to_string(i) + "\", \"title\": \"F" +
                                                  std::to_string(i) + "\", \"subTitle\": \"s\""));
        return s;
    }

    platform::ScreenProfile savedScreen;
    // Held by pointer so that TearDown can destroy it before it waits for the queue to empty.
    std::unique_ptr<FakeIconNetwork> network = std::make_unique<FakeIconNetwork>();
    std::vector<std::string> opened;
};

// ---- Icons: bundle, cache, download ----

TEST_F(HomeCellTest, IconsComeFromTheBundleThenTheCacheThenTheNetwork) {
    putBundleIcon("img/b.png", kBundle);
    putCachedIcon("https://img.test/c.png", kCache);
    network->answer("https://img.test/n.png", 200, kNet);
    // "before" is the colour right after drawing, while the network is held, and "after" the
    // colour once the queue is empty; 0 means no picture. "fetches" counts requests for n.png made
    // by the two cells together.
    struct Case {
        const char* name;
        std::string fields;
        uint32_t before, after;
        int fetches;
    };
    const Case cases[] = {
        {"bundle wins", R"("iconPath": "img/b.png", "iconLink": "https://img.test/n.png")", kBundle, kBundle, 0},
        {"a missing bundle file falls to the cache",
         R"("iconPath": "img/none.png", "iconLink": "https://img.test/c.png")", kCache, kCache, 0},
        {"a bundle path leaving the bundle is not read",
         R"("iconPath": "../../etc/x.png", "iconLink": "https://img.test/c.png")", kCache, kCache, 0},
        {"download", R"("iconLink": "https://img.test/n.png")", 0, kNet, 1},
        {"nothing at all starts nothing", R"("title": "x")", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = FavouriteCellView::initWithFrame({0, 0, 106, 95});
        auto rec = RecommendCellView::initWithFrame({0, 0, 80, 100}, recommend(c.fields));
        // The network's count runs on across the cases, so each case compares against its own
        // starting value.
        const int before = network->fetches("https://img.test/n.png");
        // Held until both cells have asked: otherwise the first cell's download can reach
        // the cache before the second cell looks there.
        network->hold();
        cell->drawView(favourite(c.fields));
        rec->drawViewWithIndex(1);
        EXPECT_EQ(c.before, colourOf(cell->icon()));
        EXPECT_EQ(c.before, colourOf(rec->icon()));
        network->release();
        ASSERT_TRUE(platform::pumpUntil(idle));
        EXPECT_EQ(c.after, colourOf(cell->icon()));
        EXPECT_EQ(c.after, colourOf(rec->icon()));
        // Both cells asked for the same link: one download.
        EXPECT_EQ(c.fetches, network->fetches("https://img.test/n.png") - before);
        // Takes a downloaded picture out of the cache again, so that it cannot answer for the
        // network in a later case.
        platform::Files::remove(platform::Files::join(platform::Files::cachesDirectory(),
                                                      ImageUtils::cacheFileNameForUrl("https://img.test/n.png")));
    }
}

TEST_F(HomeCellTest, ActivityPicturesGoFirstWhileAnActivityIsUnpacked) {
    putBundleIcon("img/b.png", kBundle);
    // The activity picture belongs to position 3, the index that is later passed to
    // drawViewWithIndex.
    putActivityIcon(3, kActivity);
    UserDefaultsManager::setBoolValueForKey(true, "index_has_activity");
    auto rec = RecommendCellView::initWithFrame(
        {0, 0, 80, 100}, recommend(R"("iconPath": "img/b.png", "iconLink": "https://img.test/n.png")"));
    rec->drawViewWithIndex(3);
    EXPECT_EQ(kActivity, colourOf(rec->icon()));
    // No picture for position 4: the bundle is not asked, the cache and the network are.
    network->answer("https://img.test/n.png", 200, kNet);
    // The item still names img/b.png, which exists in the bundle. The icon is nevertheless empty
    // until the download ends, which shows that the bundle is passed over while the flag is set.
    rec->drawViewWithIndex(4);
    EXPECT_EQ(0u, colourOf(rec->icon()));
    ASSERT_TRUE(platform::pumpUntil(idle));
    EXPECT_EQ(kNet, colourOf(rec->icon()));
    // With the flag off, position 3 goes back to the bundle picture although its activity picture
    // was not removed.
    UserDefaultsManager::setBoolValueForKey(false, "index_has_activity");
    rec->drawViewWithIndex(3);
    EXPECT_EQ(kBundle, colourOf(rec->icon()));
}

TEST_F(HomeCellTest, OnlyA200IsWrittenAndAFailedLinkIsTriedAgainLater) {
    // The answer carries a picture along with status 500, so it is the status that must keep it
    // from the cell and from the cache.
    network->answer("https://img.test/n.png", 500, kNet);
    auto cell = FavouriteCellView::initWithFrame({0, 0, 106, 95});
    auto item = favourite(R"("iconLink": "https://img.test/n.png")");
    cell->drawView(item);
    ASSERT_TRUE(platform::pumpUntil(idle));
    EXPECT_EQ(nullptr, cell->icon());
    EXPECT_FALSE(platform::Files::exists(platform::Files::join(
        platform::Files::cachesDirectory(), ImageUtils::cacheFileNameForUrl("https://img.test/n.png"))));
    network->answer("https://img.test/n.png", 200, kNet);
    cell->drawView(item);
    ASSERT_TRUE(platform::pumpUntil(idle));
    EXPECT_EQ(kNet, colourOf(cell->icon()));
    // Two requests: the failed one and the one made by the second drawing. A link remembered as
    // failed, or still counted as waiting, would leave this at 1.
    EXPECT_EQ(2, network->fetches("https://img.test/n.png"));
}

TEST_F(HomeCellTest, ADownloadLandsOnlyOnTheCellStillShowingItsLink) {
    putBundleIcon("img/b.png", kBundle);
    network->answer("https://img.test/a.png", 200, kNet);
    network->answer("https://img.test/c.png", 200, kCache);
    network->hold();
    auto fav = FavouriteCellView::initWithFrame({0, 0, 106, 95});
    auto rec = RecommendCellView::initWithFrame({0, 0, 80, 100}, recommend(R"("iconLink": "https://img.test/a.png")"));
    auto coupon = CouponCellView::initWithFrame({0, 0, 320, 100}, nullptr);
    fav->drawView(favourite(R"("iconLink": "https://img.test/a.png")"));
    rec->drawViewWithIndex(1);
    coupon->drawView(CouponItem::initWithJson(json(R"({"iconLink": "https://img.test/a.png"})")));
    // Waits until the request is really under way before the cells change. One is enough for three
    // cells, since all of them ask for a.png.
    ASSERT_TRUE(platform::pumpUntil([&] { return network->running() == 1; }));
    // Reused for other entries before the picture arrives.
    fav->drawView(favourite(R"("iconPath": "img/b.png", "iconLink": "https://img.test/b.png")"));
    // This entry has a bundle picture and no link, so if a.png were still delivered here the
    // colour would turn from kBundle to kNet.
    rec->resetWithCategoryData(recommend(R"("iconPath": "img/b.png")"), 2);
    // The coupon moves to a different link, not to a bundle picture: it must drop the answer for
    // a.png and still take the one for c.png.
    coupon->drawView(CouponItem::initWithJson(json(R"({"iconLink": "https://img.test/c.png"})")));
    network->release();
    ASSERT_TRUE(platform::pumpUntil(idle));
    EXPECT_EQ(kBundle, colourOf(fav->icon()));
    EXPECT_EQ(kBundle, colourOf(rec->icon()));
    EXPECT_EQ(kCache, colourOf(coupon->couponIcon()));
    // A cell destroyed while its download runs is simply not told.
    network->hold();
    auto gone = FavouriteCellView::initWithFrame({0, 0, 106, 95});
    network->answer("https://img.test/d.png", 200, kNet);
    gone->drawView(favourite(R"("iconLink": "https://img.test/d.png")"));
    // The cell goes away while its link is held. The queue must still run empty without reaching
    // for the cell.
    gone.reset();
    network->release();
    ASSERT_TRUE(platform::pumpUntil(idle));
}

TEST_F(HomeCellTest, DownloadsRunFourAtOnceAndOncePerLink) {
    network->hold();
    std::vector<std::shared_ptr<FavouriteCellView>> cells;
    for (int i = 0; i < 7; ++i) {
        const std::string link = "https://img.test/" + std::to_string(i) + ".png";
        network->answer(link, 200, kNet);
        // Two cells per link make 14 cells for 7 links, so both limits can be seen at once:
        // requests are shared per link and at most four run together.
        for (int twice = 0; twice < 2; ++twice) {
            cells.push_back(FavouriteCellView::initWithFrame({0, 0, 106, 95}));
            cells.back()->drawView(favourite("\"iconLink\": \"" + link + "\""));
        }
    }
    ASSERT_TRUE(platform::pumpUntil([&] { return network->running() == 4; }));
    // Counts links, not cells, and includes the running ones: 4 running plus 3 queued are 7.
    EXPECT_EQ(7u, YPIconDownloads::shared().waitingLinks());
    network->release();
    ASSERT_TRUE(platform::pumpUntil(idle));
    // The peak is checked after everything has finished, because the three queued links start only
    // as running ones end and could have pushed it past four.
    EXPECT_EQ(4, network->mostAtOnce());
    for (int i = 0; i < 7; ++i) EXPECT_EQ(1, network->fetches("https://img.test/" + std::to_string(i) + ".png"));
    for (const auto& cell : cells) EXPECT_EQ(kNet, colourOf(cell->icon()));
}

// ---- Favourite row ----

TEST_F(HomeCellTest, TheFavouriteRowShowsTheFirstThreeItemsUnderItsTitle) {
    // Fewer items than columns, exactly as many, and more: the row has three cells each time, and
    // with five items the last two are not shown.
    for (int count : {2, 3, 5}) {
        SCOPED_TRACE(count);
        auto row = FavouriteRowView::initWithFrame({0, 0, 320, 130}, favourites(count), {0, 0});
        EXPECT_EQ(FavouriteRowView::kRowTag, row->tag());
        EXPECT_EQ("常用", row->headerLabel()->text());
        EXPECT_EQ(Rect(15, 0, 305, 35), row->headerLabel()->frame());
        EXPECT_EQ(Rect(0, 35, 320, 95), row->container()->frame());
        ASSERT_EQ(3u, row->favouriteSubViews().size());
        // 320 does not divide by three: 3 x 106 leaves 2, and the first two columns take one point
        // each, so the cells fill the row without a gap.
        const double widths[] = {107, 107, 106};
        for (int c = 0; c < 3; ++c) {
            const auto& cell = row->favouriteSubViews()[c];
            EXPECT_EQ(widths[c], cell->frame().size.width);
            EXPECT_EQ(c, cell->columnIndex());
            EXPECT_EQ(c < count ? "F" + std::to_string(c) : "", cell->titleLabel()->text());
            EXPECT_EQ(c < count, cell->getFavouriteItem() != nullptr);
        }
        // Labels sit at 130 − 35 − 45 and − 25.
        EXPECT_EQ(50, row->favouriteSubViews()[0]->titleLabel()->frame().origin.y);
        EXPECT_EQ(70, row->favouriteSubViews()[0]->subTitleLabel()->frame().origin.y);
    }
    // A section without items makes no cells at all, unlike one with two items, which still gets
    // its empty third cell.
    auto empty = FavouriteRowView::initWithFrame({0, 0, 320, 130}, favourites(0), {0, 0});
    EXPECT_TRUE(empty->favouriteSubViews().empty());
}

TEST_F(HomeCellTest, AnEmptyFavouriteCellDrawsItsLinesAndATapOnItDoesNothing) {
    auto row = FavouriteRowView::initWithFrame({0, 0, 320, 130}, favourites(2), {0, 0});
    // With two items the third cell has no entry, but it is still drawn and can still be pressed.
    const auto& third = row->favouriteSubViews()[2];
    auto image = platform::Renderer::renderView(*third, 1);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(0xffffffu, image->pixelAt(50, 50) & 0xffffffu);  // white
    EXPECT_EQ(0xeae9e9u, image->pixelAt(50, 0) & 0xffffffu);   // top line
    EXPECT_EQ(0xeae9e9u, image->pixelAt(0, 50) & 0xffffffu);   // left line
    third->setPressed(true);
    image = platform::Renderer::renderView(*third, 1);
    EXPECT_EQ(0xedebebu, image->pixelAt(50, 50) & 0xffffffu);
    third->doClick();
    EXPECT_TRUE(opened.empty());
}

// The style decides whether the item reaches the mark view at all: a red point, which the mark
// view itself can draw, is held back by the favourite cell.
TEST_F(HomeCellTest, AFavouriteShowsOnlyRibbonMarksAndAHideOnClickTapRemovesIt) {
    struct Case {
        const char* style;
        bool ribbon;
    };
    for (const Case& c : {Case{"normal", true}, Case{"rectangle", true}, Case{"redpoint", false}, Case{"", false}}) {
        SCOPED_TRACE(c.style);
        auto cell = FavouriteCellView::initWithFrame({0, 0, 106, 95});
        cell->drawView(favourite(std::string(R"("identifier": "x", "highlightText": "HOT", "highlightStyle": ")") +
                                 c.style + "\""));
        EXPECT_EQ(c.ribbon, cell->highLightView()->highLightItem().has_value());
        EXPECT_EQ(c.ribbon, cell->highLightView()->drawWithLine());
    }
    auto section = std::make_shared<SectionFavourite>();
    section->favouriteItems.push_back(favourite(
        R"("identifier": "f1", "title": "Taxi", "link": {"url": "https://svc.test/taxi"}, "highlightStyle": "normal", "highlightText": "新", "hiddenOnclick": true)"));
    auto row = FavouriteRowView::initWithFrame({0, 0, 320, 130}, section, {0, 0});
    const auto& cell = row->favouriteSubViews()[0];
    ASSERT_TRUE(cell->highLightView()->highLightItem().has_value());
    // The tap opens the link at once but leaves the mark on the cell; the row's next drawView
    // drops it. Code that taps must therefore not expect the mark to vanish without a redraw.
    cell->doClick();
    EXPECT_EQ(std::vector<std::string>{"https://svc.test/taxi"}, opened);
    EXPECT_TRUE(cell->highLightView()->highLightItem().has_value());  // until the next drawing
    row->drawView();
    EXPECT_FALSE(cell->highLightView()->highLightItem().has_value());
}

TEST_F(HomeCellTest, ATapOnAFavouritesTitleReachesTheCellThroughItsLabelAndMark) {
    // The tap goes through a real key window, so hit testing picks the target. Calling doClick
    // directly would not notice a label or mark that swallows the touch.
    auto window = std::make_shared<platform::Window>(Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto section = std::make_shared<SectionFavourite>();
    section->favouriteItems.push_back(favourite(
        R"("identifier": "t", "title": "Taxi", "link": {"url": "https://svc.test/taxi"}, "highlightStyle": "normal")"));
    auto row = FavouriteRowView::initWithFrame({0, 100, 320, 130}, section, {0, 0});
    window->addSubview(row);
    // On the title label (y 100 + 35 + 50), under the ribbon layer.
    platform::EventInjector::tap({50, 195});
    platform::EventInjector::advanceClock(0.2);
    EXPECT_EQ(std::vector<std::string>{"https://svc.test/taxi"}, opened);
}

// ---- Recommendation cell ----

TEST_F(HomeCellTest, RecommendationMarksSitWhereTheirKindWantsThem) {
    // A red point is given by one point, its centre. A rectangle badge is given by two points,
    // read below as its left and right ends.
    auto cell = RecommendCellView::initWithFrame(
        {0, 0, 80, 100}, recommend(R"("identifier": "r", "highlightStyle": "redpoint", "highlightText": "x")"));
    cell->drawViewWithIndex(1);
    const auto& points = cell->highLightView()->drawPoints();
    ASSERT_TRUE(points && points->size() == 1);
    EXPECT_EQ((platform::Point{57, 20}), (*points)[0]);
    auto image = platform::Renderer::renderView(*cell, 1);
    EXPECT_EQ(0xff0000u, image->pixelAt(57, 20) & 0xffffffu);

    // The right end depends on the length of the text: three characters reach the cell's edge at
    // 80, while one or two stop at 74. The Chinese text must be counted in characters, as "新"
    // alone is three bytes in UTF-8.
    for (const auto& [text, right] : {std::pair{"新品上", 80.0}, std::pair{"新", 74.0}, std::pair{"ab", 74.0}}) {
        SCOPED_TRACE(text);
        cell->setCategoryData(recommend(
            std::string(R"("identifier": "r", "highlightStyle": "rectangle", "highlightText": ")") + text + "\""));
        cell->redrawHighLight();
        const auto& p = cell->highLightView()->drawPoints();
        ASSERT_TRUE(p && p->size() == 2);
        EXPECT_EQ(right, (*p)[1].x);
        EXPECT_EQ(16, (*p)[0].y);
        // The badge must be more than 8 wide: for a right end of 74 the left one lies below 66.
        EXPECT_LT((*p)[0].x, right - 8);
    }
    cell->setCategoryData(recommend(R"("identifier": "r", "highlightStyle": "banner")"));
    // The mark view still holds the rectangle from the last round, so an unknown style has to
    // clear it, not just skip the drawing.
    cell->redrawHighLight();
    EXPECT_FALSE(cell->highLightView()->highLightItem().has_value());
}

TEST_F(HomeCellTest, AReusedRecommendationCellShowsItsNewEntry) {
    putBundleIcon("img/a.png", kBundle);
    putBundleIcon("img/b.png", kCache);
    auto cell = RecommendCellView::initWithFrame(
        {0, 0, 80, 100},
        recommend(
            R"("title": "A", "iconPath": "img/a.png", "highlightStyle": "redpoint", "link": {"url": "https://svc.test/a"})"));
    cell->drawViewWithIndex(1);
    // The first entry had a red point and the second has no style. Title, icon, mark and link must
    // all be replaced, or a reused cell would show or open something of its former entry.
    cell->resetWithCategoryData(
        recommend(R"("title": "B", "iconPath": "img/b.png", "link": {"url": "https://svc.test/b"})"), 6);
    EXPECT_EQ("B", cell->categoryData()->title.value_or(""));
    EXPECT_EQ(kCache, colourOf(cell->icon()));
    EXPECT_FALSE(cell->highLightView()->highLightItem().has_value());
    cell->doClick();
    EXPECT_EQ(std::vector<std::string>{"https://svc.test/b"}, opened);
}

TEST_F(HomeCellTest, AHideOnClickRecommendationKeepsItsMarkUntilTheNextRefresh) {
    auto item = recommend(
        R"("identifier": "h", "title": "H", "link": {"url": "https://svc.test/h"}, "highlightStyle": "redpoint", "hiddenOnclick": true)");
    auto cell = RecommendCellView::initWithFrame({0, 0, 80, 100}, item);
    cell->drawViewWithIndex(1);
    cell->doClick();
    EXPECT_EQ(std::vector<std::string>{"https://svc.test/h"}, opened);
    EXPECT_TRUE(cell->highLightView()->highLightItem().has_value());
    // Redrawing the mark is enough to make it go; the whole cell need not be drawn again.
    cell->redrawHighLight();
    EXPECT_FALSE(cell->highLightView()->highLightItem().has_value());
    // A mark that does not hide on click stays.
    auto stays = RecommendCellView::initWithFrame({0, 0, 80, 100},
                                                  recommend(R"("identifier": "k", "highlightStyle": "redpoint")"));
    stays->drawViewWithIndex(2);
    stays->doClick();
    stays->redrawHighLight();
    EXPECT_TRUE(stays->highLightView()->highLightItem().has_value());
}

TEST_F(HomeCellTest, APressedRecommendationDimsItsIcon) {
    putBundleIcon("img/b.png", kBundle);
    auto cell =
        RecommendCellView::initWithFrame({0, 0, 80, 100}, recommend(R"("title": "T", "iconPath": "img/b.png")"));
    cell->drawViewWithIndex(1);
    const Rect box = cell->iconBox();
    // The icon is centred across the cell: (80 - 45) / 2 = 17.5. Its middle is at (40, 37.5),
    // which gives the pixel read below.
    EXPECT_EQ(Rect(17.5, 15, 45, 45), box);
    const int cx = 40, cy = 37;
    EXPECT_EQ(kBundle, platform::Renderer::renderView(*cell, 1)->pixelAt(cx, cy) & 0xffffffu);
    cell->setPressed(true);
    // Asks just for a change of colour, so the strength of the dimming is left open.
    EXPECT_NE(kBundle, platform::Renderer::renderView(*cell, 1)->pixelAt(cx, cy) & 0xffffffu);
}

// ---- Coupon cell ----

TEST_F(HomeCellTest, ACouponLaysOutItsTextsAndPriceLine) {
    auto item = CouponItem::initWithJson(json(
        R"({"title": "A very long coupon title that cannot fit on one line at all", "subTitle": "d", "dis": "1.2km", "price": "¥10", "priceSale": "¥20", "join": "99人"})"));
    auto cell = CouponCellView::initWithFrame({0, 0, 330, 100}, item);
    // The cell is in no window here, so the test asks for the layout itself before it reads
    // frames.
    cell->layoutSubviews();
    EXPECT_EQ(1, cell->title()->numberOfLines());
    EXPECT_EQ(platform::LineBreakMode::TruncatingTail, cell->title()->lineBreakMode());
    // The right edge is 260 + 60 = 320, which leaves 10 points free in a cell 330 wide.
    EXPECT_EQ(Rect(260, 0, 60, 36), cell->distance()->frame());
    EXPECT_EQ("1.2km", cell->distance()->text());
    EXPECT_EQ(cell->currentPrice()->frame().origin.x + cell->currentPrice()->frame().size.width,
              cell->oldPrice()->frame().origin.x);
    EXPECT_EQ(66, cell->join()->frame().origin.y);

    // Without priceSale the old price shrinks to no width and the joined text moves up to the end
    // of the current price, so no gap is left between them.
    item->priceSale.reset();
    cell->drawView(item);
    cell->layoutSubviews();
    EXPECT_EQ(0, cell->oldPrice()->frame().size.width);
    EXPECT_EQ(cell->currentPrice()->frame().origin.x + cell->currentPrice()->frame().size.width,
              cell->join()->frame().origin.x);

    cell->setPressed(true);
    EXPECT_EQ(0xedebebu, platform::Renderer::renderView(*cell, 1)->pixelAt(5, 95) & 0xffffffu);
    cell->doClick();
    // The coupon has no link, so the tap must not hand anything to the opener.
    EXPECT_TRUE(opened.empty());
}

}  // namespace
