// The call path's pop-ups over the dial pad: the free-call chooser by number type, with and
// without the in-call advertisement, the landline area-code pop-up, the first free-call
// prompt and the roaming notice.
#include <functional>

#include "app/calling/CallCommercialManager.h"
#include "app/calling/ui/popups/VoipCallPopUpView.h"
#include "app/calling/ui/popups/VoipFirstCallView.h"
#include "app/calling/ui/popups/VoipInternationalRoamingView.h"
#include "app/calling/ui/popups/VoipLandlineAddZoneView.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/uikit/AppContext.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

using Maker = std::function<std::shared_ptr<platform::View>()>;

// The sponsored entry of the advertisement shots.
void showAdvertisement(bool on) {
    // The entry lives in the manager's shared instance and so outlasts a shot. Passing null clears
    // it, which is why popupShot calls this for shots without an advertisement too.
    if (!on) {
        CallCommercialManager::instance().setCommercialForTesting(nullptr);
        return;
    }
    auto entry = std::make_shared<CallCommercialManager::Entry>();
    entry->set_sid("gallery");
    entry->set_brand("鲜果");
    entry->set_title("鲜果速递 全城配送");
    entry->set_desc("首单立减10元");
    CallCommercialManager::instance().setCommercialForTesting(entry);
}

// Wraps a maker of pop-ups into a shot. The maker runs when the shot is taken, not when it is
// listed, so screen bounds and the app's state are read at that time. The name, title and maker
// are copied into the lambdas.
GalleryShot popupShot(const std::string& name, const std::string& title, bool ad, Maker make) {
    // The run and tidy steps each hold their own copy of the captures, so the view passes between
    // them through one shared cell. The pointer in it is weak: the shot does not keep the pop-up
    // alive once the page lets go of it.
    auto shown = std::make_shared<std::weak_ptr<platform::View>>();
    return {name,
            title,
            false,
            false,
            [=](phonesim::Simulator& sim, std::string* e) {
                auto nav = AppContext::get().navigationController();
                // A missing navigation controller and an empty one both end as a null top page, so
                // one check covers the two.
                auto top = nav ? nav->topViewController() : nullptr;
                if (!top) {
                    if (e) *e = "no page to show the pop-up on";
                    return false;
                }
                // Set before the maker runs, so that a pop-up which looks for the advertisement
                // while it is built finds it.
                showAdvertisement(ad);
                auto view = make();
                *shown = view;
                top->view()->addSubview(view);
                sim.advance(0.5);
                return true;
            },
            [=](phonesim::Simulator&) {
                // If the pop-up has already closed and been freed, or was never made, the lock
                // gives null and just the advertisement is cleared.
                if (auto view = shown->lock()) view->removeFromSuperview();
                showAdvertisement(false);
            }};
}

// Returns a maker and builds nothing yet. Type and number are copied into it, so the caller's
// table may be gone by the time it runs. Each call makes a fresh record and view, and show is
// called before popupShot adds the view to the page.
Maker chooser(int type, const std::string& number) {
    return [=] {
        auto record = std::make_shared<CallLogDataModel>();
        record->number = number;
        auto view = std::make_shared<VoipCallPopUpView>(platform::Screen::mainScreen().bounds(), record, type);
        view->show();
        return view;
    };
}

}  // namespace

void addFreeCallPopupShots(std::vector<GalleryShot>& shots) {
    // The type is passed to the pop-up as it stands and also forms part of the shot's name; it is
    // not an index, so gaps between the values are fine.
    const struct {
        int type;
        const char* number;
        const char* what;
    } types[] = {
        {0, "13912345678", "a mobile number"},
        {2, "13999001234", "a number in a restricted region (count-down)"},
        {6, "123456", "no free call (count-down)"},
    };
    for (const auto& t : types) {
        // Each row gives two shots, the plain one first: type 2 becomes "freecall-chooser-type2"
        // and "freecall-chooser-type2-ad". With three rows that makes six chooser shots.
        for (bool ad : {false, true}) {
            shots.push_back(popupShot("freecall-chooser-type" + std::to_string(t.type) + (ad ? "-ad" : ""),
                                      std::string("Free-call chooser: ") + t.what + (ad ? ", with advertisement" : ""),
                                      ad, chooser(t.type, t.number)));
        }
    }
    // The remaining pop-ups take no advertisement and need no record, so a small lambda serves as
    // the maker.
    shots.push_back(popupShot("freecall-areacode", "Landline area-code pop-up", false, [] {
        return VoipLandlineAddZoneView::create(platform::Screen::mainScreen().bounds(), "12345678");
    }));
    shots.push_back(popupShot("freecall-first-call", "First free-call prompt", false, [] {
        return std::make_shared<VoipFirstCallView>(platform::Screen::mainScreen().bounds());
    }));
    shots.push_back(popupShot("freecall-roaming", "Roaming notice: free calls abroad", false, [] {
        return VoipInternationalRoamingView::create(platform::Screen::mainScreen().bounds());
    }));
}

}  // namespace gallery
