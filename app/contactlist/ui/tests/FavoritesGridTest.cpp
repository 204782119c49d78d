// The favourites grid: pages and tile places, the removal shift, the tiles' pictures,
// names and refresh, the one pop-up per touch sequence, and the two host pages.
#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/contactlist/ui/FavScrollView.h"
#include "app/contactlist/ui/FavoPersonView.h"
#include "app/contactlist/ui/FavorViewController.h"
#include "app/contactlist/ui/FavoriteNopersonHintView.h"
#include "app/contactlist/ui/FavoriteView.h"
#include "app/contactlist/ui/FavoriteViewController.h"
#include "app/contactlist/ui/OperationScrollView.h"
#include "app/contactlist/ui/PageView.h"
#include "app/contactlist/ui/PersonOperationView.h"
#include "app/contacts/FavoriteDataModel.h"
#include "app/contacts/FavoriteModel.h"
#include "app/contacts/tests/CachedPeopleFixture.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVPageController.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/tests/SkinTestSupport.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// The grid's host: shows the backdrop on the window and removes it when asked.
struct GridHost : FavoPersonViewProtocoldelegate {
    std::shared_ptr<platform::Window> window;
    // Counts the pop-ups asked for and is never set back, so a test that opens a second one
    // expects 2.
    int shown = 0;
    std::vector<int32_t> pages;
    // The window must be set before a tile is tapped. The view is added last, so tests find it as
    // the window's last subview.
    void showOperationView(const std::shared_ptr<platform::View>& view) override {
        ++shown;
        window->addSubview(view);
    }
    void closeOperationView(const std::shared_ptr<platform::View>& view) override { view->removeFromSuperview(); }
    void setCurrentPage(int32_t page) override { pages.push_back(page); }
};

}  // namespace

// Sets up a key window and a recording host for a grid of cached people. build() stores the
// favourites, makes the grid from the model's list and connects the host, while layout() turns the
// resulting views back into person ids per page so that a test can compare them with a plain
// table. Person ids start at 1 and list positions at 0, so before a removal person 7 sits at
// position 6.
class FavoritesGridTest : public CachedPeopleTest {
protected:
    void SetUp() override {
        CachedPeopleTest::SetUp();
        platform::Clock::install(std::make_shared<platform::FakeClock>(1'700'000'000.0));
        // The flag belongs to the shared model, so a value left by an earlier test would otherwise
        // carry over into this one.
        FavoriteModel::Instance()->setIsTouchEnable(false);
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        host_ = std::make_shared<GridHost>();
        host_->window = window_;
    }
    void TearDown() override {
        grid_.reset();
        window_.reset();
        // A removal can leave a tile in the shared model, as taking 3 out of 7 does with tile 7. A
        // plain view takes its place so that no tile of this test stays there.
        FavoriteModel::Instance()->setChange_page_fav(std::make_shared<platform::View>());
        CachedPeopleTest::TearDown();
    }
    // Persons 1..n as favourites, in that order.
    static void favourites(int n) {
        for (int32_t id = 1; id <= n; ++id) {
            // The person is cached before becoming a favourite, so name and number can already be
            // found when the favourite is added.
            cache(id, "P" + std::to_string(id), {"1390000" + std::to_string(1000 + id)});
            EXPECT_TRUE(Favorites::addFavoriteByRecordId(id));
        }
    }
    void build(int n) {
        favourites(n);
        // The list is fetched after the favourites are stored, because the grid is built from
        // exactly what it is handed here.
        auto list = FavoriteModel::Instance()->getFavriteList();
        grid_ = FavoriteView::initWithFrameWithFavList({0, 0, 320, 453}, *list);
        grid_->setPerson_opera_delegate(host_);
        window_->addSubview(grid_);
    }
    // Between the cases of a table: no grid, no favourites.
    void reset() {
        // The window holds the grid too, so dropping grid_ alone would leave the old one on screen
        // beneath the next case's grid.
        if (grid_) grid_->removeFromSuperview();
        grid_.reset();
        // Passing false removes without a notification, since there is no grid left to shift.
        for (int32_t id : storedFavorites()) EXPECT_TRUE(Favorites::removeFavoriteByRecordIdIsNotify(id, false));
        // The result is dropped: the call is made for its effect on the model, which was not
        // notified of the removals above.
        FavoriteModel::Instance()->getFavriteList();
        host_->pages.clear();
    }
    // Takes the grid as an argument so that it also serves a grid owned by a view controller. A
    // null grid gives no pages.
    static std::vector<std::shared_ptr<PageView>> pagesOf(const FavoriteView* grid) {
        std::vector<std::shared_ptr<PageView>> out;
        if (!grid) return out;
        // The scroll view may hold other subviews, so the cast picks out the pages. They keep
        // their subview order, on which pages()[1] being the second page relies.
        for (auto& v : grid->scroller()->scrollView()->subviews())
            if (auto p = std::dynamic_pointer_cast<PageView>(v)) out.push_back(p);
        return out;
    }
    std::vector<std::shared_ptr<PageView>> pages() const { return pagesOf(grid_.get()); }
    static std::vector<std::shared_ptr<FavoPersonView>> tiles(const PageView& page) {
        std::vector<std::shared_ptr<FavoPersonView>> out;
        for (auto& v : page.subviews())
            if (auto t = std::dynamic_pointer_cast<FavoPersonView>(v)) out.push_back(t);
        return out;
    }
    // The persons of each page, ordered by list position, with their positions checked.
    std::vector<std::vector<int32_t>> layout() const {
        std::vector<std::vector<int32_t>> out;
        for (auto& page : pages()) {
            auto ts = tiles(*page);
            // A tile that changed pages need not stand in order among the subviews, so the list
            // position decides the order.
            std::sort(ts.begin(), ts.end(), [](auto& a, auto& b) { return a->index() < b->index(); });
            std::vector<int32_t> ids;
            for (auto& t : ts) {
                // Position divided by six gives the page and the remainder the slot: position 6 is
                // page 1, slot 0, and position 5 is page 0, slot 5. The page number a tile carries
                // itself has to agree.
                EXPECT_EQ(page->page_number(), t->index() / 6);
                EXPECT_EQ(page->page_number(), t->item_current_page());
                const auto slot = FavoPersonView::originForSlot(t->index() % 6, 145, t->frame().size.height);
                // Tile heights such as 439 / 3 - 10 are not exact in binary, so the places are
                // compared with a small tolerance.
                EXPECT_NEAR(slot.x, t->frame().origin.x, 1e-9);
                EXPECT_NEAR(slot.y, t->frame().origin.y, 1e-9);
                ids.push_back(t->person_fav()->personID());
            }
            // A page without tiles is added as an empty list, so a page left behind after a
            // removal makes the comparison fail.
            out.push_back(ids);
        }
        return out;
    }
    // Gives null when no page shows the person. Callers that use the result directly must know
    // that the tile exists.
    std::shared_ptr<FavoPersonView> tileOf(int32_t personId) const {
        for (auto& page : pages())
            for (auto& t : tiles(*page))
                if (t->person_fav()->personID() == personId) return t;
        return nullptr;
    }
    // The point follows the scroll position, so it can be tapped only while the tile's page is in
    // view; tile 7 starts beyond the right edge until the grid is scrolled.
    platform::Point screenPointOf(const platform::View& v) const {
        return v.convertPointToView(v.bounds().center(), nullptr);
    }

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<GridHost> host_;
    std::shared_ptr<FavoriteView> grid_;
};

TEST_F(FavoritesGridTest, PagesOfSixWithDotsFromTwoPages) {
    struct Case {
        int count;
        std::vector<std::vector<int32_t>> layout;
    };
    for (const Case& c : {Case{0, {}}, Case{6, {{1, 2, 3, 4, 5, 6}}}, Case{7, {{1, 2, 3, 4, 5, 6}, {7}}}}) {
        SCOPED_TRACE(c.count);
        reset();
        build(c.count);
        auto scroller = grid_->scroller();
        // The expected page count comes from the table, and the widths follow from it: none gives
        // 0, six tiles give 320 and seven give 640.
        const int32_t n = static_cast<int32_t>(c.layout.size());
        EXPECT_EQ(n, scroller->page_number());
        EXPECT_EQ(c.layout, layout());
        EXPECT_EQ(n < 2, scroller->pageController()->isHidden());
        EXPECT_EQ(n, scroller->pageController()->numberOfPages());
        EXPECT_EQ(n >= 2, scroller->scrollView()->isScrollEnabled());
        EXPECT_EQ((platform::Size{320.0 * n, 439}), scroller->scrollView()->contentSize());
        if (c.count == 7) {
            // Tile frames are relative to their page, so the first tile of the second page starts
            // at x 10, not 330. The page itself carries the offset of 320.
            EXPECT_EQ((platform::Rect{10, 10, 145, 439.0 / 3 - 10}), tileOf(7)->frame());
            EXPECT_EQ((platform::Rect{320, 0, 320, 439}), pages()[1]->frame());
            // The dots scroll to their page, and the page shown goes to the host.
            scroller->pageController()->setCurrentPage(1);
            // Setting the dot does not scroll by itself; this call does, and the clock is then
            // moved on so that the scroll can finish before the offset is read.
            scroller->changePage();
            platform::EventInjector::advanceClock(1);
            EXPECT_EQ(320, scroller->scrollView()->contentOffset().x);
            EXPECT_EQ(1, scroller->current_page());
            // Exactly one entry means the host is told once for the whole scroll, not at each step
            // of it.
            EXPECT_EQ(std::vector<int32_t>{1}, host_->pages);
        }
    }
}

TEST_F(FavoritesGridTest, RemovalShiftsTheTilesAfterIt) {
    struct Case {
        int count;
        int32_t removed;  // person id, position + 1
        std::vector<std::vector<int32_t>> layout;
    };
    // Taking 3 out of 7 moves persons 4 to 7 from positions 3 to 6 down to 2 to 5, which empties
    // the second page. Taking 1 out of 13 moves a tile across both page borders: 7 goes to page 0
    // and 13 to page 1, and the third page goes.
    for (const Case& c :
         {Case{7, 3, {{1, 2, 4, 5, 6, 7}}}, Case{7, 7, {{1, 2, 3, 4, 5, 6}}}, Case{8, 8, {{1, 2, 3, 4, 5, 6}, {7}}},
          Case{13, 1, {{2, 3, 4, 5, 6, 7}, {8, 9, 10, 11, 12, 13}}}}) {
        SCOPED_TRACE(std::to_string(c.count) + " less " + std::to_string(c.removed));
        reset();
        build(c.count);
        auto scroller = grid_->scroller();
        // Starting on the second page shows that a removal leaves the scroll position alone, even
        // when one page remains.
        scroller->scrollView()->setContentOffset({320, 0});
        std::vector<platform::Rect> before;
        for (int32_t id = c.removed + 1; id <= c.count; ++id) before.push_back(tileOf(id)->frame());
        // This removal notifies, and on the main thread the tiles shift before it returns, so
        // nothing has to be pumped before the checks.
        ASSERT_TRUE(Favorites::removeFavoriteByRecordId(c.removed));
        EXPECT_EQ(nullptr, tileOf(c.removed));
        EXPECT_EQ(c.layout, layout());
        const int32_t n = static_cast<int32_t>(c.layout.size());
        // The model and the scroller each keep a page count, and the content width follows from
        // it; all have to agree after the shift.
        EXPECT_EQ(n, FavoriteModel::Instance()->page_number());
        EXPECT_EQ(static_cast<size_t>(c.count - 1), FavoriteModel::Instance()->current_fav_list()->size());
        EXPECT_EQ(n, scroller->page_number());
        EXPECT_EQ(n < 2, scroller->pageController()->isHidden());
        EXPECT_EQ(320.0 * n, scroller->scrollView()->contentSize().width);
        EXPECT_EQ(320, scroller->scrollView()->contentOffset().x);  // the scroll position stays
        if (c.count == 7 && c.removed == 3) {
            // Position 6 went to the last slot of page 0, handed to that page.
            EXPECT_EQ(tileOf(7), FavoriteModel::Instance()->change_page_fav());
            // The tile has to become a subview of page 0. Changing its position number alone would
            // leave it on the page that is going away.
            EXPECT_EQ(pages()[0].get(), tileOf(7)->superview().get());
        }
        if (c.removed == c.count) EXPECT_TRUE(before.empty());  // the last one moves nothing
    }
}

TEST_F(FavoritesGridTest, ARemovalOffTheMainThreadShiftsOnIt) {
    build(7);
    // The main thread blocks in join() meanwhile, so the removal must not wait for it: a worker
    // that did would never end.
    std::thread worker([] { EXPECT_TRUE(Favorites::removeFavoriteByRecordId(3)); });
    worker.join();
    EXPECT_NE(nullptr, tileOf(3));  // nothing touched the tiles on the worker
    // The shift was queued for the main thread and runs here.
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ((std::vector<std::vector<int32_t>>{{1, 2, 4, 5, 6, 7}}), layout());
}

TEST_F(FavoritesGridTest, TilesDrawTheirPictureAndName) {
    // The picture name is chosen from the screen height at the time of the call, so each height is
    // set before asking.
    for (double h : {568.0, 480.0}) {
        SCOPED_TRACE(h);
        platform::Device::setScreen({320, h, 2});
        EXPECT_EQ(h > 500 ? "fav_unknow_person_photo_iphone5@2x.png" : "fav_unknow_person_photo@2x.png",
                  FavoPersonView::defaultPictureName());
    }
    // The loop ends on the 480 screen, so the taller one is set again before the tile is made and
    // drawn.
    platform::Device::setScreen({320, 568, 2});
    auto favorite = std::make_shared<FavoriteDataModel>();
    favorite->setPersonID(9);
    auto tile = FavoPersonView::initWithFavoPersonWithFrameIndexWithPage(favorite, {10, 10, 145, 136}, 0, 0);
    platform::ImageContext::begin({145, 136}, false, 2);
    // The tile is on no window, so it is drawn by hand, inside an image context of its own size.
    // The favourite has an id but no name, which makes the drawing fall back to the substitute
    // text.
    tile->drawRect(tile->bounds());
    platform::ImageContext::end();
    EXPECT_EQ("fav_unknow_person_photo_iphone5@2x.png", tile->drawnPicture());
    EXPECT_EQ("(No name)", favorite->personName().value_or("nil"));  // the model keeps the text
}

TEST_F(FavoritesGridTest, OnlyAnUpdateOfItsPersonRedrawsATile) {
    build(2);
    auto tile = tileOf(1);
    const auto original = tile->person_fav();
    // The cache changes before any message is sent, so a tile that wrongly reacted to one of the
    // first three would pick up the new name and be noticed.
    cache(1, "Renamed", {"13900001111"});
    auto post = [](int32_t id, int32_t type) {
        platform::Value::Dictionary info;
        info[KEY_PERSON_CHANGED] = platform::Value(
            std::shared_ptr<platform::Record>(NotiPersonChangeData::initWithPersonIdChangeType(id, type)));
        platform::NotificationCenter::defaultCenter().post(N_PERSON_DATA_CHANGED, nullptr, platform::Value(info));
        EXPECT_TRUE(platform::pumpUntilIdle());
    };
    post(1, 0);
    post(1, 1);
    post(2, 2);
    // Types 0 and 1 for this person, and type 2 for another, must leave the model object in place.
    // Comparing pointers also catches a replacement with equal contents.
    EXPECT_EQ(original, tile->person_fav());
    // Cleared so that the flag checked below can only come from the next message.
    tile->clearNeedsDisplay();
    post(1, 2);
    EXPECT_EQ("Renamed", tile->person_fav()->personName().value_or(""));
    EXPECT_EQ(1, tile->person_fav()->personID());
    EXPECT_TRUE(tile->needsDisplay());
    // A person gone from the cache leaves the tile as it is.
    ContactCacheDataManager::instance()->removeItemByID(1);
    const auto renamed = tile->person_fav();
    post(1, 2);
    EXPECT_EQ(renamed, tile->person_fav());
}

TEST_F(FavoritesGridTest, TwoFingersOpenOnePopupAndClosingTheCardRemovesTheBackdrop) {
    build(2);
    int a = platform::EventInjector::touchDown(screenPointOf(*tileOf(1)));
    int b = platform::EventInjector::touchDown(screenPointOf(*tileOf(2)));
    // Both fingers are down before either lifts, and they lift together. The tile touched first
    // wins, so the pop-up is for person 1.
    platform::EventInjector::touchesUp({a, b});
    ASSERT_EQ(1, host_->shown);
    auto backdrop = std::dynamic_pointer_cast<PersonOperationView>(window_->subviews().back());
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(1, backdrop->fav_person()->personID());
    EXPECT_EQ((platform::Rect{0, 0, 320, 568}), backdrop->frame());
    // The picture frame is centred on the screen: (320 - 299) / 2 = 10.5 and (568 - 408) / 2 = 80.
    // The tap at y 20 below therefore falls outside it.
    EXPECT_EQ((platform::Rect{10.5, 80, 299, 408}), PersonOperationView::frameImageRect());
    // A tap on the dimmed area closes the card, and the backdrop goes with it.
    platform::EventInjector::tap({160, 20});
    EXPECT_EQ(nullptr, backdrop->superview());
    // So does any action of the card (here the detail request).
    platform::EventInjector::tap(screenPointOf(*tileOf(2)));
    // A second pop-up also shows that the limit of one ends with the touch sequence and does not
    // block later taps.
    ASSERT_EQ(2, host_->shown);
    backdrop = std::dynamic_pointer_cast<PersonOperationView>(window_->subviews().back());
    ASSERT_TRUE(backdrop);
    backdrop->card()->viewDetail();
    EXPECT_EQ(nullptr, backdrop->superview());
}

TEST_F(FavoritesGridTest, TheHostsShowTheHintRebuildAndKeepTheBackdropOnTheFirstWindow) {
    auto page = std::make_shared<FavorViewController>();
    window_->setRootViewController(page);
    // The page's start-up work may sit on timers, so these run before its parts are inspected.
    platform::EventInjector::runDueTimers();
    auto favorites = page->favoritePage();
    ASSERT_TRUE(favorites->hintView());
    EXPECT_FALSE(favorites->hintView()->isHidden());
    EXPECT_EQ("Add favourites",
              favorites->hintView()->fav_button()->titleForState(platform::ControlState::Normal).value_or(""));
    EXPECT_TRUE(pagesOf(favorites->favoriteView().get()).empty());
    // Adding favourites rebuilds the grid and hides the hint.
    favourites(7);
    EXPECT_TRUE(favorites->hintView()->isHidden());
    EXPECT_EQ(2u, pagesOf(favorites->favoriteView().get()).size());
    // A tile's pop-up goes on top of the first window and is removed when the page shows again.
    auto tile =
        std::dynamic_pointer_cast<FavoPersonView>(pagesOf(favorites->favoriteView().get())[0]->subviews().front());
    platform::EventInjector::tap(screenPointOf(*tile));
    // The controller keeps the pop-up view it added, which is how it can take it away again in
    // viewWillAppear().
    auto kept = page->operationView();
    ASSERT_TRUE(kept);
    EXPECT_EQ(window_->subviews().back(), kept);
    page->viewWillAppear(false);
    EXPECT_EQ(nullptr, kept->superview());
    // The page shown is stored in the model.
    favorites->setCurrentPage(1);
    EXPECT_EQ(1, FavoriteModel::Instance()->current_page());
    // The hint's button opens the picker; its choice becomes favourites.
    favorites->hintView()->fav_button()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside, nullptr);
    EXPECT_TRUE(page->presentedViewController());
    cache(20, "Q20");
    // The picker's answer is delivered directly, without tapping through it. Person 20 is cached
    // first and is not among the seven already stored.
    page->selectViewFinish({20});
    EXPECT_TRUE(Favorites::isExistFavorite(20));
}

// The empty-list hint draws itself from the skin and its style.
class EmptyListHintTest : public SkinTest {
protected:
    // Writes a default skin whose unstyled picture is red and whose styled one is green, so one
    // pixel tells which is shown. The shared manager is reset last, so that it starts again with
    // this package in place.
    void SetUp() override {
        SkinTest::SetUp();
        Dict styles{{"defaultBackground_color", "0xF5F5F5"},
                    {"defaultText_color", "0x424242"},
                    {"AddMemberButtonColor_normal_color", "0xFFFFFF"},
                    {"AddMemberButtonColor_pressed_color", "0xEEEEEE"},
                    {"hint_style", Dict{{"hintImage", "b@2x.png"}}}};
        writePackage(bundle_ + "/Skin/default", DEFAULT_SKIN_ID, true, true, BuildInfo::kBuildNumberValue, styles, {},
                     {{"favourite_none_pic@2x.png", red()}, {"b@2x.png", green()}});
        ZVDialerResourceManager::resetSharedManager();
    }

    // The button's colours are applied as background images, one for each state, so a pixel of the
    // image gives the colour.
    static uint32_t buttonPixel(const FavoriteNopersonHintView& hint, unsigned state) {
        return firstPixel(hint.fav_button()->backgroundImageForState(state));
    }
};

TEST_F(EmptyListHintTest, CoversTheTopOfItsHostAndPlacesItsPartsByTheGivenYAndHeight) {
    const double w = screenWidth();
    const struct {
        platform::Rect given;
        double pictureY, buttonY;
    } cases[] = {{{0, 60, w, 200}, 60, 225}, {{40, 10, 100, 300}, 10, 275}};
    // The given x and width are ignored: the hint starts at the top left, as wide as the screen.
    // The picture takes the given y, and the button ends at the given bottom edge: 60 + 200 - 35 =
    // 225 and 10 + 300 - 35 = 275. Both are centred across.
    for (const auto& c : cases) {
        auto hint = FavoriteNopersonHintView::initWithFrame(c.given);
        EXPECT_EQ((platform::Rect{0, 0, w, heightAdaptedToScreen(365)}), hint->frame());
        EXPECT_EQ((platform::Rect{(w - 155) / 2, c.pictureY, 155, 160}), hint->noFaveView()->frame());
        EXPECT_EQ((platform::Rect{w / 2 - 105, c.buttonY, 210, 35}), hint->fav_button()->frame());
    }
}

TEST_F(EmptyListHintTest, ThePictureFollowsTheStyleAndASkinChangeAppliesItAgain) {
    auto host = std::make_shared<platform::View>(platform::Rect{0, 0, 320, 568});
    auto hint = FavoriteNopersonHintView::initWithFrame({0, 60, 320, 200});
    host->addSubview(hint);
    EXPECT_EQ(0xffff0000u, firstPixel(hint->noFaveView()->image()));  // the default picture until styled

    // The style's hintImage replaces the red default with the green picture, while the colours
    // come from the skin's general entries.
    WithSkin::setSkinStyleWithHostForStyle(*hint, host, std::string("hint_style"));
    EXPECT_EQ(0xff00ff00u, firstPixel(hint->noFaveView()->image()));
    expectColor(*hint->backgroundColor(), 0xF5 / 255.0, 0xF5 / 255.0, 0xF5 / 255.0, 1);
    EXPECT_EQ(0xffffffffu, buttonPixel(*hint, platform::ControlState::Normal));
    EXPECT_EQ(0xffeeeeeeu, buttonPixel(*hint, platform::ControlState::Highlighted));
    expectColor(*hint->fav_button()->titleColorForState(platform::ControlState::Normal), 0x42 / 255.0, 0x42 / 255.0,
                0x42 / 255.0, 1);

    // A skin whose style names another picture, with colours of its own.
    installDownloadedSkin(5300, Dict{{"hint_style", Dict{{"hintImage", "a@2x.png"}}},
                                     {"defaultBackground_color", "0x0000FF"},
                                     {"defaultText_color", "0xFF0000"},
                                     {"AddMemberButtonColor_normal_color", "0x00FF00"},
                                     {"AddMemberButtonColor_pressed_color", "0x0000FF"}});
    auto& skins = ZVDialerResourceManager::sharedManager();
    // The host is registered before the skin changes, so that the change reaches it and the hint
    // inside it.
    skins.addSkinHandlerForView(host);
    changeSkin(kTestSkinId);
    // The new style names a different file, so a blue pixel shows that the style was read again
    // and the old picture name was not kept.
    EXPECT_EQ(0xff0000ffu, firstPixel(hint->noFaveView()->image()));
    expectColor(*hint->backgroundColor(), 0, 0, 1, 1);
    EXPECT_EQ(0xff00ff00u, buttonPixel(*hint, platform::ControlState::Normal));
    EXPECT_EQ(0xff0000ffu, buttonPixel(*hint, platform::ControlState::Highlighted));
    expectColor(*hint->fav_button()->titleColorForState(platform::ControlState::Normal), 1, 0, 0, 1);
    // The manager is shared and identifies the host by its address, so the host is taken out while
    // it still exists.
    skins.removeSkinHandlerForView(host.get());
    SkinHandler::removeRecursively(host);
}
