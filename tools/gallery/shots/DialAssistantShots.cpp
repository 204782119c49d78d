// The dialling assistant: its page on a Chinese SIM with suggestions on and on a foreign
// SIM, the my-phone and first set-up pages, the country page's short and full lists and
// its carrier list, and the page of numbers kept from IP dialling.
#include <functional>

#include "app/settings/ui/assistant/ExcludedListForSmartDialViewController.h"
#include "app/settings/ui/assistant/InitSmartSettingViewController.h"
#include "app/settings/ui/assistant/LocalPhoneInfoViewController.h"
#include "app/settings/ui/assistant/SelectCountryViewController.h"
#include "app/settings/ui/assistant/SmartDailViewController.h"
#include "app/calling/IPExcudeNumberModelManager.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/uikit/AppContext.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/NavigationController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

using Prepare = std::function<void()>;
using Make = std::function<std::shared_ptr<platform::ViewController>()>;
using Script = std::function<void(platform::ViewController&, phonesim::Simulator&)>;

// Builds a shot that prepares the settings, makes the page, pushes it and then runs the script.
// Page and settings are not touched when the shot is registered: make is a function, called only
// after prepare, so the page is built with the settings already in place.
GalleryShot assistantShot(const std::string& name, const std::string& title, Prepare prepare, Make make,
                          Script script = nullptr) {
    return {name,
            title,
            false,
            false,
            [prepare, make, script](phonesim::Simulator& sim, std::string* e) {
                auto nav = AppContext::get().navigationController();
                if (!nav) {
                    if (e) *e = "no navigation controller";
                    return false;
                }
                // Drops the cached answer about the SIM before prepare runs, so that the page goes
                // by this shot's SIM and not by an earlier one. The tidy step drops it again,
                // which keeps the foreign SIM's answer from reaching later shots.
                SmartDailerSettingModel::resetChinaSimCacheForTesting();
                // prepare and script may be empty, and calling an empty std::function throws,
                // hence both checks.
                if (prepare) prepare();
                // Changed settings can set off renormalising; waiting for it here means the page
                // is not made halfway through.
                SmartDailerSettingModel::waitForRenormalisation();
                auto page = make();
                nav->pushViewController(page, false);
                sim.advance(1);
                // No time passes after the script, so a script whose change needs time to show
                // must advance the simulator itself.
                if (script) script(*page, sim);
                return true;
            },
            [](phonesim::Simulator&) { SmartDailerSettingModel::resetChinaSimCacheForTesting(); }};
}

// Shared by the shots that show suggestions. The values stay set after a shot, because the tidy
// step resets only the SIM cache.
void suggestionsOn() {
    auto settings = SmartDailerSettingModel::settings();
    settings->setResidentAreaCode(std::string("10"));
    settings->setSmartDialAdviceEnabled(true);
}

// Returns a maker, not a page: each run of the shot gets a new page of the given class.
template <class Page>
Make page() {
    return [] { return std::make_shared<Page>(); };
}

// Used in place of page<>() because the flag has to be set on the page before it is pushed.
Make countryPage() {
    return [] {
        auto page = std::make_shared<SelectCountryViewController>();
        page->setLoadSimSettingData(true);
        return page;
    };
}

}  // namespace

void addDialAssistantShots(std::vector<GalleryShot>& shots) {
    shots.push_back(assistantShot("assistant-china", "Dialling assistant on a China Mobile SIM with suggestions on",
                                  suggestionsOn, page<SmartDailViewController>()));
    // The code is set in prepare, after the cache was dropped, so the check for a Chinese SIM is
    // made afresh with 44.
    shots.push_back(assistantShot(
        "assistant-foreign", "Dialling assistant on a foreign SIM: only the my-phone row",
        [] { SmartDailerSettingModel::settings()->setSimMncWithNonHeadingPlusCountryCode("44"); },
        page<SmartDailViewController>()));
    shots.push_back(assistantShot("assistant-my-phone", "My phone: country, area code and carrier", suggestionsOn,
                                  page<LocalPhoneInfoViewController>()));
    shots.push_back(assistantShot("assistant-setup", "Dialling assistant's first set-up page", nullptr,
                                  page<InitSmartSettingViewController>()));
    shots.push_back(
        assistantShot("assistant-countries", "Country page: the frequent countries", nullptr, countryPage()));
    shots.push_back(assistantShot("assistant-countries-all", "Country page: all countries with the index bar", nullptr,
                                  countryPage(), [](platform::ViewController& p, phonesim::Simulator& sim) {
                                      // The cast holds because this shot's maker is countryPage().
                                      // A script like this must stay paired with a maker of the
                                      // same page class.
                                      static_cast<SelectCountryViewController&>(p).loadAllCountry();
                                      sim.advance(0.5);
                                  }));
    shots.push_back(assistantShot(
        "assistant-carriers", "Country page: the carriers after choosing China", nullptr, countryPage(),
        [](platform::ViewController& p, phonesim::Simulator& sim) {
            // Calls the page's selection method directly with name and code, so the row for China
            // need not be on screen.
            static_cast<SelectCountryViewController&>(p).selectCountryWithCountryNameCountryCode("China", "86");
            sim.advance(1);
        }));
    shots.push_back(assistantShot(
        "assistant-excluded", "Numbers kept from IP dialling",
        [] {
            suggestionsOn();
            // Emptied first, so the list holds just these two numbers however often the shot is
            // taken.
            IPExcudeNumberModelManager::sharedManager().resetForTesting();
            IPExcudeNumberModelManager::sharedManager().addItemsToExcludedList({"10086", "13800138000"});
        },
        [] {
            auto page = std::make_shared<ExcludedListForSmartDialViewController>();
            page->setHeaderTitle(platform::L("Excluded contacts"));
            return page;
        }));
}

}  // namespace gallery
