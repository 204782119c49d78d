// The free-call settings page: free calls off (one row), on with cellular answering (every
// row, the page scrolled to show them), with the month-end strip, and with the
// invitation-code pop-up over it.
#include <functional>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/settings/ui/freecall/EditVoipViewController.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

using Prepare = std::function<void()>;
using Script = std::function<void(EditVoipViewController&, phonesim::Simulator&)>;

// Makes a shot of the settings page in a fixed order: common defaults, prepare, page, settling
// time, script. Prepare sets stored values that the page should find when it opens; script works
// on the open page. Either may be null and is then skipped.
GalleryShot settingsShot(const std::string& name, const std::string& title, Prepare prepare, Script script) {
    return {name, title, false, false, [prepare, script](phonesim::Simulator& sim, std::string* e) {
                auto nav = AppContext::get().navigationController();
                if (!nav) {
                    if (e) *e = "no navigation controller";
                    return false;
                }
                // Every shot starts from a logged-in user with a balance of 420. These are set
                // before prepare runs, so a shot can override them there.
                UserDefaultsManager::setBoolValueForKey(true, UserDefaultsCatalogue::kZuviUserHasLogin.name);
                UserDefaultsManager::setIntValueForKey(420, UserDefaultsCatalogue::kVoipBalance.name);
                if (prepare) prepare();
                auto page = std::make_shared<EditVoipViewController>();
                nav->pushViewController(page, false);
                sim.advance(5);  // the balance has counted up and the ripples settled
                if (script) script(*page, sim);
                return true;
            }};
}

}  // namespace

// Stored settings carry over from one shot to the next, so each shot sets the free-call switch
// itself, on or off, and does not rely on the order in which shots are taken. A new shot should do
// the same.
void addFreeCallSettingsShots(std::vector<GalleryShot>& shots) {
    shots.push_back(settingsShot(
        "voip-settings-off", "Free-call settings with free calls off",
        [] { UserDefaultsManager::setBoolValueForKey(false, UserDefaultsCatalogue::kIsVoipOn.name); }, nullptr));
    shots.push_back(settingsShot(
        "voip-settings-on", "Free-call settings with free calls and cellular answering on, scrolled to the rows",
        [] {
            // The page reads as fully switched on with both values: free calls, and answering over
            // cellular data.
            UserDefaultsManager::setBoolValueForKey(true, UserDefaultsCatalogue::kIsVoipOn.name);
            UserDefaultsManager::setBoolValueForKey(true, "VOIP_ENABLE_CELL_DATA");
        },
        [](EditVoipViewController& page, phonesim::Simulator& sim) {
            auto front = page.frontView();
            // The furthest scroll offset is the content height less the visible height. Content of
            // 900 in a frame of 600 scrolls to 300; content of 500 would give -100, which is held
            // at 0 so that a short page stays at its top.
            const double bottom = front->contentSize().height - front->frame().size.height;
            front->setContentOffset({0, bottom > 0 ? bottom : 0});
            sim.advance(0.5);
        }));
    shots.push_back(settingsShot(
        "voip-settings-month", "Free-call settings with minutes expiring at the month's end",
        [] {
            UserDefaultsManager::setBoolValueForKey(true, UserDefaultsCatalogue::kIsVoipOn.name);
            // The month-end strip needs minutes that expire, so 25 are stored beside the common
            // balance.
            UserDefaultsManager::setIntValueForKey(25, "VOIP_MONTH_BALANCE");
        },
        nullptr));
    shots.push_back(settingsShot(
        "voip-settings-invitation", "Free-call settings with the invitation-code pop-up",
        [] { UserDefaultsManager::setBoolValueForKey(true, UserDefaultsCatalogue::kIsVoipOn.name); },
        [](EditVoipViewController& page, phonesim::Simulator& sim) {
            // Opened from the script, after the page has settled, so the pop-up lies over a
            // finished page; the second that follows lets it appear.
            page.showInvitationCodeView();
            sim.advance(1);
        }));
}

}  // namespace gallery
