/*
 * Checks the rows of the home list and the table functions that choose, size, create and refill
 * them. Row tests build sections directly and give them to row views, some of them placed in a key
 * window so that timers run on a clock the test moves. HomeTableTest goes one level higher: it
 * loads JSON into the shared UIDataManager, publishes it, and asks UIDataManagerTable about
 * heights and cells. State such as the current banner lives in the section group, not in the view,
 * and the tests lean on this when they rebuild or reuse rows.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/localservices/ui/BannerRowView.h"
#include "app/localservices/ui/CouponRowView.h"
#include "app/localservices/ui/HomeRowViews.h"
#include "app/localservices/IndexData.h"
#include "app/localservices/ui/RecommendCellView.h"
#include "app/localservices/ui/RecommendRowView.h"
#include "app/localservices/UIDataManager.h"
#include "app/localservices/ui/UIDataManagerTable.h"
#include "app/localservices/ui/tests/CellTestSupport.h"
#include "platform/foundation/Device.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

using platform::EventInjector;

namespace {

class HomeRowsTest : public LocalServicesTest {
protected:
    void SetUp() override {
        LocalServicesTest::SetUp();
        savedScreen = platform::Device::screen();
        // The window takes the size of the main screen at this moment. A test that changes the
        // screen later does not resize it.
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        ypSetLinkOpenerForTesting([this](const QXUrl& link) { opened.push_back(link.url.value_or("")); });
    }
    void TearDown() override {
        ypSetLinkOpenerForTesting(nullptr);
        // Timers that are already due run while the window and its rows still exist; after that
        // the window is dropped and the screen put back.
        EventInjector::runDueTimers();
        window.reset();
        platform::Device::setScreen(savedScreen);
        LocalServicesTest::TearDown();
    }
    // A banner group of n banners whose pictures are cached in colours 1, 2, 3 ...
    static std::shared_ptr<SectionGroup> banners(int n, bool cached = true) {
        auto g = std::make_shared<SectionGroup>("banner", 2);
        for (int i = 0; i < n; ++i) {
            auto b = std::make_shared<SectionBanner>();
            // Groups without cached pictures use addresses of their own, so pictures stored for a
            // cached group in the same test cannot make them look ready.
            b->image = std::string(cached ? "https://svc.test/banner" : "https://svc.test/uncached") +
                       std::to_string(i) + ".png";
            b->qxUrl = QXUrl::initWithUrl("https://svc.test/b" + std::to_string(i));
            // Banner i gets colour 0x10 + i, so 0x12 in the strip means banner 2. No banner has
            // colour 0, which would look the same as a missing picture.
            if (cached) putCachedIcon(*b->image, 0x10 + i);
            g->sectionArray.push_back(b);
        }
        return g;
    }
    // The strip has three picture views, left, centre and right; at rest the centre one is the
    // banner in view.
    static uint32_t shown(const BannerScrollView& strip) { return colourOf(strip.centerView()->image()); }
    // Rests the strip on the page at x and lets it settle.
    static void settleAt(BannerScrollView& strip, double x) {
        // Setting the offset alone does not turn the page. The strip decides when scrolling has
        // ended, so the test makes that call itself.
        strip.setContentOffset({x, 0});
        strip.scrollViewDidEndDecelerating(strip);
    }
    // Identifiers count from 1, as the cell numbers do: cell 5 of a section shows r5.
    static std::shared_ptr<SectionRecommend> recommends(int n, const std::string& prefix = "r") {
        platform::Value::Array list;
        for (int i = 1; i <= n; ++i)
            list.push_back(json(R"({"identifier": ")" + prefix + std::to_string(i) + R"(", "title": ")" + prefix +
                                std::to_string(i) + R"("})"));
        return SectionRecommend::initWithArray(list);
    }

    platform::ScreenProfile savedScreen;
    std::shared_ptr<platform::Window> window;
    std::vector<std::string> opened;
};

TEST_F(HomeRowsTest, FooterShowsItsAlternativeOnEveryFourthRedrawUnlessItIsEmpty) {
    for (auto [crazy, expected] :
         {std::pair<const char*, const char*>{"", "n n n n n n n n"}, {"c", "n n n c n n n c"}}) {
        SCOPED_TRACE(crazy);
        // Both cases use the same shared manager, so it is reset to let the second one start its
        // eight redraws from the same state as the first.
        UIDataManager::instance().resetForTesting();
        auto footer = std::make_shared<SectionFooter>();
        footer->normal = "n";
        footer->crazy = crazy;
        auto row = FooterRowView::initWithFrame({0, 0, 320, 42}, footer);
        EXPECT_EQ(FooterRowView::kTag, row->tag());
        // Creation shows the normal text and is not one of the redraws counted below: the
        // alternative comes with the fourth and eighth drawView after it. An empty alternative
        // leaves the normal text in place.
        EXPECT_EQ("n", row->footer()->text());
        std::string seen;
        for (int i = 0; i < 8; ++i) {
            row->drawView();
            seen += (i ? " " : "") + row->footer()->text();
        }
        EXPECT_EQ(expected, seen);
    }
}

TEST_F(HomeRowsTest, BaseRowWithTheBaseHooksIsEmptyAndHooksRunInOrder) {
    // The base hooks supply no view, and the row must accept that and simply stay empty.
    auto base = BaseRowView::initWithFrame({0, 0, 320, 50});
    EXPECT_TRUE(base->subviews().empty());

    struct Made : BaseRowView {
        using BaseRowView::BaseRowView;
        std::shared_ptr<platform::View> createViewItemWithFrame(const platform::Rect& f) override {
            order += "create ";
            return std::make_shared<platform::View>(f);
        }
        void drawView() override { order += "draw"; }
        std::string order;
    };
    // make calls the hooks once the object is complete. Called from the BaseRowView constructor,
    // they would not reach the overrides in Made, because virtual calls there stop at the base
    // class.
    auto made = BaseRowView::make<Made>({0, 0, 320, 50});
    EXPECT_EQ("create draw", made->order);
    // The view returned by the create hook has become the row's only subview.
    EXPECT_EQ(1u, made->subviews().size());

    // A separator needs no section data: null is passed and the row is still made.
    auto separator = SeparatorRowView::initWithFrame({0, 0, 320, 7}, nullptr, {0, 0});
    EXPECT_TRUE(separator->subviews().empty());
}

TEST_F(HomeRowsTest, BannerStripMovesRoundTheRing) {
    // One banner: no paging, no scrolling, no timer, the dots hidden, all three pictures alike.
    {
        auto row = BannerRowView::initWithFrame({0, 0, 320, 100}, banners(1));
        window->addSubview(row);
        const auto& strip = *row->scrollView();
        EXPECT_EQ(BannerRowView::kTag, row->tag());
        EXPECT_FALSE(strip.isLoop());
        EXPECT_FALSE(strip.isPagingEnabled());
        EXPECT_FALSE(strip.isScrollEnabled());
        EXPECT_EQ(nullptr, strip.repeatingTimer());
        EXPECT_TRUE(row->pageControl()->hidesForSinglePage());
        EXPECT_EQ(0x10u, colourOf(strip.leftView()->image()));
        EXPECT_EQ(0x10u, shown(strip));
        EXPECT_EQ(0x10u, colourOf(strip.rightView()->image()));
    }
    // One swipe: the banner shown first, the page the strip comes to rest on, and the banner
    // expected afterwards. Going right from 2 of 3 gives 0, and going left from 0 gives 2.
    struct Move {
        int banners;
        int from;
        double x;  // in pages: 0 left, 1 middle, 2 right
        int to;
    } moves[] = {
        {2, 0, 2, 1}, {2, 1, 2, 0}, {2, 0, 0, 1},   {2, 1, 0, 0},  // two banners alternate
        {3, 2, 2, 0},                                              // right from the last: the first
        {3, 0, 0, 2},                                              // left from the first: the last
        {3, 1, 2, 2}, {3, 1, 0, 0}, {3, 1, 1.4, 1}, {3, 1, 1, 1},  // settling mid-way or back in the middle: nothing
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(testing::Message() << m.banners << " banners, " << m.from << " at page " << m.x);
        auto group = banners(m.banners);
        // Set before the row is made, because the strip takes its first banner from the group.
        group->current = m.from;
        auto row = BannerRowView::initWithFrame({0, 0, 320, 100}, group);
        auto& strip = *row->scrollView();
        EXPECT_TRUE(strip.isLoop());
        EXPECT_EQ(0x10u + m.from, shown(strip));
        settleAt(strip, m.x * 320);
        EXPECT_EQ(m.to, group->current);
        EXPECT_EQ(m.to, row->pageControl()->currentPage());
        EXPECT_EQ(0x10u + m.to, shown(strip));
        // After each move the strip is back on the middle page at 320, with new pictures around
        // it. So there is a neighbour on both sides for the next swipe, and the ring has no end.
        EXPECT_EQ(320, strip.contentOffset().x);
    }
}

TEST_F(HomeRowsTest, BannerTimerMovesEveryFiveSecondsPausesForADragAndStopsOffTheWindow) {
    auto group = banners(3);
    auto row = BannerRowView::initWithFrame({0, 0, 320, 100}, group);
    window->addSubview(row);
    auto& strip = *row->scrollView();
    // Just short of the five seconds; the next step brings the total to 5.9, enough for exactly
    // one move.
    EventInjector::advanceClock(4.9);
    EXPECT_EQ(0, group->current);
    EventInjector::advanceClock(1);
    EXPECT_EQ(1, group->current);
    EXPECT_EQ(0x11u, shown(strip));

    // A drag pauses the timer; 5 s after the finger leaves it moves again.
    strip.scrollViewWillBeginDragging(strip);
    // Twenty seconds would be four moves if the timer still ran during the drag.
    EventInjector::advanceClock(20);
    EXPECT_EQ(1, group->current);
    strip.scrollViewDidEndDragging(strip, false);
    // The five seconds count anew from the end of the drag: 4.5 is too early, and 5.5 gives one
    // move.
    EventInjector::advanceClock(4.5);
    EXPECT_EQ(1, group->current);
    EventInjector::advanceClock(1);
    EXPECT_EQ(2, group->current);

    // Off the window the strip no longer moves the group, and a rebuilt row continues.
    row->removeFromSuperview();
    EXPECT_EQ(nullptr, strip.repeatingTimer());
    EventInjector::advanceClock(20);
    EXPECT_EQ(2, group->current);
    // The new row gets the same group, so it opens on banner 2 and its next move wraps round to 0.
    auto rebuilt = BannerRowView::initWithFrame({0, 0, 320, 100}, group);
    window->addSubview(rebuilt);
    EXPECT_EQ(0x12u, shown(*rebuilt->scrollView()));
    EventInjector::advanceClock(5.5);
    EXPECT_EQ(0, group->current);
    EXPECT_EQ(0, rebuilt->pageControl()->currentPage());

    // A destroyed strip's timer ends with it.
    auto timer = rebuilt->scrollView()->repeatingTimer();
    ASSERT_NE(nullptr, timer);
    rebuilt->removeFromSuperview();
    rebuilt.reset();
    EXPECT_FALSE(timer->isValid());
}

TEST_F(HomeRowsTest, BannerTapOpensTheBannerInView) {
    auto group = banners(3);
    group->current = 2;
    auto row = BannerRowView::initWithFrame({0, 0, 320, 100}, group);
    // The click is matched to the group's current banner, so starting at 2 must open b2 and not
    // the first link.
    row->scrollView()->doClick();
    EXPECT_EQ(std::vector<std::string>{"https://svc.test/b2"}, opened);
    EXPECT_TRUE(BannerRowView::checkImageReady(*group));
    // Its pictures are not in the cache. The table gives such a group a row height of 0.
    EXPECT_FALSE(BannerRowView::checkImageReady(*banners(2, false)));
}

TEST_F(HomeRowsTest, CouponTextBandsFollowWhatTheCouponHas) {
    // textTop is the upper edge of the block of text bands. It moves down as texts are missing,
    // which keeps the remaining ones near the middle of the row: without the sub title it goes
    // from 4 to 19, half of the 30-point content band.
    struct Case {
        const char* json;
        double textTop;
        bool strike;
    } cases[] = {
        {R"({"title": "T", "subTitle": "D", "price": "10", "priceSale": "8", "dis": "1km", "join": "9人"})", 4, true},
        {R"({"title": "T", "price": "10", "priceSale": "8", "dis": "1km", "join": "9人"})", 19, true},
        {R"({"title": "T", "price": "10", "join": "9人"})", 30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        SectionCoupon coupon;
        coupon.coupon = CouponItem::initWithJson(json(c.json));
        const auto l = CouponRowView::layout(coupon, 320, 100);
        EXPECT_EQ(0, l.top);
        EXPECT_EQ(c.textTop, l.textTop);
        // Left edge of the text column; the space before it belongs to the picture.
        const double C = 106;
        EXPECT_EQ(C, l.title.rect.origin.x);
        EXPECT_NEAR(c.textTop + 18, l.title.rect.origin.y + l.title.rect.size.height / 2, 0.01);  // band 36
        // The bands stack as 36, 30 and 22 points, so their centres lie 18, 36 + 15 and 66 + 11
        // below textTop. Each text is centred in its band whatever height its font gives it.
        EXPECT_NEAR(c.textTop + 36 + 15, l.content.rect.origin.y + l.content.rect.size.height / 2, 0.01);
        EXPECT_NEAR(c.textTop + 66 + 11, l.join.rect.origin.y + l.join.rect.size.height / 2, 0.01);
        EXPECT_EQ(c.strike, l.strike);
        if (!c.strike) {  // the joined text over the whole text width
            EXPECT_EQ(C, l.join.rect.origin.x);
            // 320 - 106 - 10 = 204, the full column up to the right margin.
            EXPECT_EQ(320 - C - 10, l.join.rect.size.width);
        }
    }
    // Without a distance the title may run up to 10 points from the right edge.
    SectionCoupon wide;
    // Eighty wide letters are far more than the column holds, so the width has to be cut to the
    // 204 points available.
    wide.coupon = CouponItem::initWithJson(json(R"({"title": ")" + std::string(80, 'W') + R"("})"));
    EXPECT_EQ(320 - 106 - 10, CouponRowView::layout(wide, 320, 100).title.rect.size.width);
}

TEST_F(HomeRowsTest, FirstCouponCarriesTheTitleBandAndATapRecordsTheCoupon) {
    auto first = std::make_shared<SectionCoupon>();
    first->isFirst = true;
    first->title = "优惠";
    first->coupon = CouponItem::initWithJson(json(R"({"title": "T", "link": {"url": "https://svc.test/c"}})"));
    auto row = CouponRowView::initWithFrame({0, 0, 320, 100}, first, {3, 0});
    EXPECT_EQ(CouponRowView::kTag, row->tag());
    // The row was asked for at 100 and made itself 35 higher to fit the title band. The picture
    // box moves down with it, from 10 to 45.
    EXPECT_EQ(135, row->frame().size.height);
    EXPECT_EQ(35, CouponRowView::layout(*first, 320, 135).top);
    EXPECT_EQ(45, CouponRowView::layout(*first, 320, 135).pictureBox.origin.y);

    auto plain = std::make_shared<SectionCoupon>();
    plain->coupon = CouponItem::initWithJson(json(R"({"title": "U"})"));
    // Reuse must change the height in both directions, from 135 to 100 for a plain coupon and back
    // again for the first one.
    row->resetDataWithCouponItem(plain, {4, 0});
    EXPECT_EQ(100, row->frame().size.height);
    row->resetDataWithCouponItem(first, {3, 0});
    row->doClick();
    EXPECT_EQ(std::vector<std::string>{"https://svc.test/c"}, opened);
}

TEST_F(HomeRowsTest, CouponPictureComesFromTheBundleThenTheCacheAndNeverFromOutsideIt) {
    putBundleIcon("icons/c.png", 0x0000aa);
    putCachedIcon("https://svc.test/c.png", 0x00bb00);
    auto coupon = std::make_shared<SectionCoupon>();
    coupon->coupon =
        CouponItem::initWithJson(json(R"({"iconPath": "/icons/c.png", "iconLink": "https://svc.test/c.png"})"));
    auto row = CouponRowView::initWithFrame({0, 0, 320, 100}, coupon, {0, 0});
    EXPECT_EQ(0x0000aau, colourOf(row->couponIcon()));
    // The path climbs out of the bundle, so it is passed over and the cached picture for the link
    // is used. The item is changed in place, and the row picks that up when it is reset.
    coupon->coupon->iconPath = "/../../outside.png";
    row->resetDataWithCouponItem(coupon, {0, 0});
    EXPECT_EQ(0x00bb00u, colourOf(row->couponIcon()));
}

TEST_F(HomeRowsTest, RecommendationRowsNumberTheirCellsAndShareTheWidth) {
    auto five = recommends(5);
    // The index path is section then row. Row 0 takes entries 1 to 4 and row 1 starts at 4 x 1 + 1
    // = 5, so numbers run on through the section.
    auto first = RecommendRowView::initWithFrame({0, 0, 320, 100}, five, {1, 0});
    auto second = RecommendRowView::initWithFrame({0, 0, 320, 100}, five, {1, 1});
    EXPECT_EQ(RecommendRowView::kTag, first->tag());
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), first->cellNumbers());
    EXPECT_EQ(std::vector<int32_t>{5}, second->cellNumbers());
    EXPECT_EQ(0, second->cellViews()[0]->frame().origin.x);
    EXPECT_EQ("r5", second->cellViews()[0]->categoryData()->identifier.value_or(""));

    auto row = RecommendRowView::initWithFrame({0, 0, 375, 100}, recommends(4), {0, 0});
    std::vector<double> widths;
    for (const auto& cell : row->cellViews()) widths.push_back(cell->frame().size.width);
    // 375 / 4 is 93 with 3 left over, so the first three cells get one point more and the widths
    // add up to 375.
    EXPECT_EQ((std::vector<double>{94, 94, 94, 93}), widths);

    EXPECT_TRUE(RecommendRowView::initWithFrame({0, 0, 320, 100}, recommends(0), {0, 0})->cellViews().empty());

    // A reused row shows the entries of the row asked for, numbered anew.
    first->resetDataWithRecommendItem(five, {1, 1});
    ASSERT_EQ(1u, first->cellViews().size());
    EXPECT_EQ("r5", first->cellViews()[0]->categoryData()->identifier.value_or(""));
    EXPECT_EQ(std::vector<int32_t>{5}, first->cellNumbers());
    auto other = recommends(4, "o");
    second->resetDataWithRecommendItem(other, {2, 0});
    ASSERT_EQ(4u, second->cellViews().size());
    EXPECT_EQ("o3", second->cellViews()[2]->categoryData()->identifier.value_or(""));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), second->cellNumbers());
    first->resetDataWithRecommendItem(other, {2, 0});
    EXPECT_EQ("o4", first->cellViews()[3]->categoryData()->identifier.value_or(""));
}

// The list's questions over an index of every row type.
class HomeTableTest : public HomeRowsTest {
protected:
    // Loads the sections and makes them current. The manager is given the data first and then told
    // to publish it with updateToUIData. Groups in extra are added after parsing, so a test can
    // bring in a type that the JSON does not describe.
    void show(const std::string& sections, std::vector<std::shared_ptr<SectionGroup>> extra = {}) {
        auto data = std::make_shared<IndexData>(IndexData::initWithJson(json(R"({"sections": [)" + sections + "]}")));
        for (auto& g : extra) data->groupArray.push_back(g);
        auto& manager = UIDataManager::instance();
        manager.updateWithLocalData(data);
        manager.updateToUIData();
    }
    // Builds one category section with n categories, each holding a single entry.
    static std::string categories(int n) {
        std::string items;
        for (int i = 0; i < n; ++i)
            items +=
                std::string(i ? "," : "") + R"({"identifier": "k)" + std::to_string(i) +
                R"(", "name": "K", "categoryId": "k", "sections": [{"type": "itemCategory", "itemCategories": [{"identifier": "x"}]}]})";
        return R"({"type": "category", "index": 6, "title": "服务", "count": 9, "categories": [)" + items + "]}";
    }
    // The entries sit in a list within a list, so this is one section with one inner list of n.
    static std::string recommendList(int n) {
        std::string items;
        for (int i = 0; i < n; ++i)
            items += std::string(i ? "," : "") + R"({"identifier": "r)" + std::to_string(i) + R"("})";
        return R"({"type": "recommend", "index": 5, "recommends": [[)" + items + "]]}";
    }
};

TEST_F(HomeTableTest, RowsAndHeightsPerSectionType) {
    putCachedIcon("https://svc.test/ready.png", 0x123456);
    // A group of a type the table has no row for. It does hold a section, so its zero rows come
    // from the type and not from being empty.
    auto mystery = std::make_shared<SectionGroup>("mystery", 20);
    mystery->sectionArray.push_back(std::make_shared<SectionBase>());
    for (double width : {320.0, 414.0}) {
        // Rows scale up from a width of 360 but never down: 320 gives 1, and 414 gives 1.15, which
        // makes a recommendation row 115 high. Search, banner, announcement, separator and coupon
        // rows keep their fixed height.
        const double s = width / 360 > 1 ? width / 360 : 1;
        SCOPED_TRACE(width);
        platform::Device::setScreen({width, 736, 2});
        show(R"({"type": "search", "index": 1, "tips": "搜索"},
               {"type": "banner", "index": 2, "banners": [{"image": "https://svc.test/ready.png"}]},
               {"type": "banner", "index": 2, "banners": [{"image": "https://svc.test/missing.png"}]},
               {"type": "announcement", "index": 3, "announcements": [{"text": "a"}]},
               )" +
                 recommendList(5) + "," + categories(7) + R"(,
               {"type": "favourite", "index": 9, "title": "常用", "favourites": [{"identifier": "f1"}]},
               {"type": "coupon", "index": 10, "title": "优惠", "query_id": "q", "coupons": [{"identifier": "c1"}]},
               {"type": "separator", "index": 11, "attrs": {}})",
             {mystery});
        auto& m = UIDataManager::instance();
        ASSERT_EQ(10, m.sectionCount());
        // Listed in the order the manager returns. The coupon group comes last although its index
        // 10 is lower than the separator's 11 and the mystery group's 20. The banner without a
        // picture keeps its one row, at height 0. Seven categories take three rows, the first 35
        // higher than the others.
        struct Row {
            const char* type;
            int rows;
            std::vector<double> heights;
        } expected[] = {
            {"search", 1, {45}},
            {"banner", 1, {100}},
            {"banner", 1, {0}},
            {"announcement", 1, {35}},
            {"recommend", 2, {100 * s, 100 * s}},
            {"category", 3, {135 * s, 100 * s, 100 * s}},
            {"favourite", 1, {130 * s}},
            {"separator", 1, {7}},
            {"mystery", 0, {}},
            {"coupon", 1, {100}},
        };
        for (int section = 0; section < 10; ++section) {
            const auto& e = expected[section];
            SCOPED_TRACE(e.type);
            EXPECT_EQ(e.type, m.getIdentifierWithIndexPath({section, 0}));
            ASSERT_EQ(e.rows, m.rowCountWithSectionIndex(section));
            for (int row = 0; row < e.rows; ++row)
                EXPECT_NEAR(e.heights[row], UIDataManagerTable::heightForRowWithIndexPath(m, {section, row}), 1e-9);
        }
        // The mystery section has no rows, so the loop above never asks for its height; asked
        // anyway, it is 0.
        EXPECT_EQ(0, UIDataManagerTable::heightForRowWithIndexPath(m, {8, 0}));
    }
    // The first coupon of the first page is marked: its row is 135 high.
    show(R"({"type": "search", "index": 1, "tips": "搜索"})");
    auto page = std::make_shared<IndexData>(IndexData::initWithJson(json(
        R"({"sections": [{"type": "coupon", "index": 100, "title": "优惠", "query_id": "q2", "coupons": [{"identifier": "c9"}]}]})")));
    auto& m = UIDataManager::instance();
    // Coupons arrive as a page of their own and are added to the index already shown. As before,
    // nothing is asked until updateToUIData has run.
    m.updateWithCouponData(page);
    m.updateToUIData();
    // The coupon group is the last section again. The screen is still 414 wide from the loop, and
    // 135 is 100 + 35 without scaling.
    EXPECT_EQ(135, UIDataManagerTable::heightForRowWithIndexPath(m, {m.sectionCount() - 1, 0}));
}

TEST_F(HomeTableTest, AGroupOutOfItsWindowCollapsesAndALateBannerGetsANewCell) {
    show(
        R"({"type": "announcement", "index": 3, "announcements": [{"text": "a", "filter": {"start": 990, "duration": 20}}]},
           {"type": "banner", "index": 4, "banners": [{"image": "https://svc.test/late.png"}]})");
    auto& m = UIDataManager::instance();
    EXPECT_EQ(35, UIDataManagerTable::heightForRowWithIndexPath(m, {0, 0}));
    // The window opens at 990 and lasts 20, so 1010 is the first moment outside it.
    at(1010);
    // The row stays and only its height drops to 0, so the number of rows does not change as time
    // passes.
    EXPECT_EQ(1, m.rowCountWithSectionIndex(0));
    EXPECT_EQ(0, UIDataManagerTable::heightForRowWithIndexPath(m, {0, 0}));

    // The banner's picture is not there yet: no row view; once it is, the empty cell is
    // not reused and the new cell holds the row.
    EXPECT_EQ(0, UIDataManagerTable::heightForRowWithIndexPath(m, {1, 0}));
    auto empty = UIDataManagerTable::createViewWithIndexPath(m, {1, 0}, "banner");
    EXPECT_EQ(nullptr, empty->contentView()->viewWithTag(BannerRowView::kTag));
    putCachedIcon("https://svc.test/late.png", 0x445566);
    EXPECT_EQ(100, UIDataManagerTable::heightForRowWithIndexPath(m, {1, 0}));
    // False tells the caller that this cell cannot show the row and that a new one has to be
    // created, as is done next.
    EXPECT_FALSE(UIDataManagerTable::resetDataWithCell(m, *empty, {1, 0}));
    auto made = UIDataManagerTable::createViewWithIndexPath(m, {1, 0}, "banner");
    EXPECT_NE(nullptr, std::dynamic_pointer_cast<BannerRowView>(made->contentView()->viewWithTag(BannerRowView::kTag)));
    EXPECT_TRUE(UIDataManagerTable::resetDataWithCell(m, *made, {1, 0}));
}

TEST_F(HomeTableTest, ReusedCellsAreRefilledByTheirRowViewOrReplaced) {
    show(recommendList(6) + "," + categories(4) + R"(, {"type": "separator", "index": 11, "attrs": {}})");
    auto& m = UIDataManager::instance();
    auto recommend = UIDataManagerTable::createViewWithIndexPath(m, {0, 0}, "recommend");
    auto row =
        std::dynamic_pointer_cast<RecommendRowView>(recommend->contentView()->viewWithTag(RecommendRowView::kTag));
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(4u, row->cellViews().size());
    EXPECT_TRUE(UIDataManagerTable::resetDataWithCell(m, *recommend, {0, 1}));
    // The same row object now shows entries 5 and 6: the cell was refilled in place and its view
    // was not replaced.
    EXPECT_EQ((std::vector<int32_t>{5, 6}), row->cellNumbers());

    // A category cell of the first row (tag 6) does not serve the second row (tag 5).
    auto header = UIDataManagerTable::createViewWithIndexPath(m, {1, 0}, "category");
    EXPECT_FALSE(UIDataManagerTable::resetDataWithCell(m, *header, {1, 1}));
    EXPECT_TRUE(UIDataManagerTable::resetDataWithCell(m, *header, {1, 0}));
    // A cell without its view is replaced; a separator cell is used as it is and takes no touch.
    platform::TableViewCell bare(platform::TableViewCellStyle::Default, std::string("recommend"));
    EXPECT_FALSE(UIDataManagerTable::resetDataWithCell(m, bare, {0, 0}));
    auto separator = UIDataManagerTable::createViewWithIndexPath(m, {2, 0}, "separator");
    EXPECT_FALSE(separator->isUserInteractionEnabled());
    EXPECT_EQ(platform::TableViewCellSelectionStyle::None, separator->selectionStyle());
    // The very cell refused for a recommendation row is accepted here, since a separator has
    // nothing to refill.
    EXPECT_TRUE(UIDataManagerTable::resetDataWithCell(m, bare, {2, 0}));
}

}  // namespace
