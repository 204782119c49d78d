// The product-user contacts page (the new ones first, a row's command strip open, the
// invitation sheet up) and the favourites page with its grid of picture tiles (empty with
// its hint, seven favourites on two pages, a tile's pop-up).
#include <memory>
#include <string>
#include <vector>

#include "app/contactlist/ui/ContactZuviViewController.h"
#include "app/contactlist/ui/FavScrollView.h"
#include "app/contactlist/ui/FavorViewController.h"
#include "app/contactlist/ui/FavoriteView.h"
#include "app/contactlist/ui/FavoriteViewController.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/Favorites.h"
#include "app/contacts/FavoritesDBA.h"
#include "app/contacts/Person.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/AppContext.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// The favourites page over `count` favourites of the sample phone.
std::shared_ptr<FavorViewController> favouritesPage(phonesim::Simulator& sim, size_t count, std::string* error) {
    // Earlier favourites go first, so the page shows exactly the number asked for whatever an
    // earlier shot left behind. value_or gives a vector of its own, empty if there is no list, so
    // removing entries does not disturb the loop.
    for (int32_t id : FavoritesDBA::getFavoriteList().value_or(std::vector<int32_t>{}))
        // Sample data: a failure shows in the picture.
        (void)Favorites::removeFavoriteByRecordIdIsNotify(id, false);
    std::vector<int32_t> ids;
    // Takes the first contacts that have a phone number, passing over null entries, until count is
    // reached; the rest are walked through without effect. For a count of 0 nothing is collected
    // and the check below still passes, which gives the empty page.
    for (const auto& contact : Person::queryAllContactsHavePhones())
        if (contact && ids.size() < count) ids.push_back(contact->personID);
    if (ids.size() < count) {
        if (error) *error = "the sample phone has too few contacts";
        return nullptr;
    }
    // Sample data: a failure shows in the picture.
    for (int32_t id : ids) (void)Favorites::addFavoriteByRecordIdIsArray(id, true);
    auto nav = AppContext::get().navigationController();
    if (!nav) {
        if (error) *error = "no navigation controller";
        return nullptr;
    }
    // The page is created after the favourites are stored, so it loads the new list when it
    // appears.
    auto page = std::make_shared<FavorViewController>();
    nav->pushViewController(page, false);
    sim.advance(1);
    return page;
}

// The product-user page with three sample contacts just found as product users.
std::shared_ptr<ContactZuviViewController> productUsersPage(phonesim::Simulator& sim, std::string* error) {
    // The calling flag and the sample numbers are stored before the page is made, so it finds its
    // product users on first loading.
    UserDefaultsManager::setBoolValueForKey(true, UserDefaultsCatalogue::kIsVoipOn.name);
    for (const char* number : {"13822223333", "18612345678", "13912345678"})
        // Sample data: a failure shows in the picture.
        (void)ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(number, true, true);
    // This second lets the work started by the three insertions run before the page reads the
    // members; the later one lets the page itself appear.
    sim.advance(1);
    auto nav = AppContext::get().navigationController();
    if (!nav) {
        if (error) *error = "no navigation controller";
        return nullptr;
    }
    auto page = std::make_shared<ContactZuviViewController>();
    nav->pushViewController(page, false);
    sim.advance(1);
    return page;
}

}  // namespace

// Every shot starts from productUsersPage or favouritesPage, which store their sample data again
// on each call. A null page has already set the error text, so the shots merely return false.
void addProductUsersShots(std::vector<GalleryShot>& shots) {
    shots.push_back(
        {"product-users", "Product users: the new ones first, then by letter with the index bar", false, false,
         [](phonesim::Simulator& sim, std::string* error) { return productUsersPage(sim, error) != nullptr; }});
    shots.push_back({"product-users-longpress", "Product users: a row's command strip open (long-press mode)", false,
                     false, [](phonesim::Simulator& sim, std::string* error) {
                         auto page = productUsersPage(sim, error);
                         if (!page) return false;
                         // The strip is opened by a direct call that names the row, so no long
                         // press has to be simulated.
                         page->showOperView("1:0");
                         sim.advance(1);
                         return true;
                     }});
    shots.push_back({"product-users-invite", "Product users: the invitation share sheet", false, false,
                     [](phonesim::Simulator& sim, std::string* error) {
                         auto page = productUsersPage(sim, error);
                         if (!page) return false;
                         page->shareToFriend();
                         sim.advance(1);
                         return true;
                     }});
    shots.push_back(
        {"favourites-empty", "Favourites page: no favourites, the hint with its button", false, false,
         [](phonesim::Simulator& sim, std::string* error) { return favouritesPage(sim, 0, error) != nullptr; }});
    // Seven is the smallest number that fills a page of six and starts a second one, so the dots
    // appear and the next shot has a page to scroll to.
    shots.push_back(
        {"favourites-grid", "Favourites page: seven favourites, the first page of six with the dots", false, false,
         [](phonesim::Simulator& sim, std::string* error) { return favouritesPage(sim, 7, error) != nullptr; }});
    shots.push_back({"favourites-grid-page2", "Favourites page: the second page with the seventh tile", false, false,
                     [](phonesim::Simulator& sim, std::string* error) {
                         auto page = favouritesPage(sim, 7, error);
                         if (!page) return false;
                         auto grid = page->favoritePage()->favoriteView();
                         auto scroll = grid->scroller()->scrollView();
                         // One page is as wide as the visible area, so an offset of one width
                         // shows the second page: 320 on a screen 320 wide. The move is animated,
                         // and the second that follows lets it finish before the picture.
                         scroll->setContentOffset({scroll->bounds().size.width, 0}, true);
                         sim.advance(1);
                         return true;
                     }});
    shots.push_back({"favourites-popup", "Favourites page: a tile's pop-up over its backdrop", false, false,
                     [](phonesim::Simulator& sim, std::string* error) {
                         auto page = favouritesPage(sim, 7, error);
                         if (!page) return false;
                         // The first tile of the first page (the other page lies off screen).
                         auto scroll = page->favoritePage()->favoriteView()->scroller()->scrollView();
                         // The scroll view holds the pages and each page holds its tiles. Calling
                         // front() on an empty list is undefined, so both levels are tested, the
                         // outer one first.
                         if (scroll->subviews().empty() || scroll->subviews().front()->subviews().empty()) {
                             if (error) *error = "the grid has no tile";
                             return false;
                         }
                         auto tile = scroll->subviews().front()->subviews().front();
                         // With no target view the point is converted to window coordinates, which
                         // the tap needs. A tile of 90 by 90 has its centre at 45, 45 in its own
                         // bounds; the positions of the views around it are then added.
                         auto p = tile->convertPointToView(tile->bounds().center(), nullptr);
                         // A real tap is sent, so the pop-up opens by the same path as under a
                         // finger and the second after it covers its appearance.
                         Gallery::tapPoint(p.x, p.y);
                         sim.advance(1);
                         return true;
                     }});
}

}  // namespace gallery
