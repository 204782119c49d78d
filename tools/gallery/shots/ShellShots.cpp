// The root page's other tabs, the settings pages and the pages that outside data may open.
#include "app/shell/push/WebPageMakers.h"
#include "app/uikit/Navigator.h"
#include "app/settings/ui/DefaultSettingViewController.h"
#include "app/settings/SettingsCreator.h"
#include "app/uikit/AppContext.h"
#include "platform/ui/NavigationController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {
// Opens the settings pages by number, one web page, and each page the navigator registers under
// the same flag. pushSettings asks SettingsCreator for the model of a page type, wraps it in a
// controller and pushes it; a missing model and a missing navigation controller give the same
// error. The registered names are read while the shots are being added, so the registry must be
// filled before then.
bool pushSettings(phonesim::Simulator& sim, int pageType, std::string* error) {
    auto model = SettingsCreator::creator()->modelForPage(pageType);
    auto nav = AppContext::get().navigationController();
    if (!model || !nav) {
        if (error) *error = "no settings page " + std::to_string(pageType);
        return false;
    }
    nav->pushViewController(DefaultSettingViewController::controllerWithPageModel(model), false);
    sim.advance(1);
    return true;
}
}  // namespace

void addShellShots(std::vector<GalleryShot>& shots) {
    // The index is the page type handed to pushSettings, so the order matters: type 5 is labelled
    // "dial-assistant".
    static const char* const kSettings[] = {"main",       "customize-actions", "about",    "feedback",
                                            "gesture",    "dial-assistant",    "language", "click",
                                            "left-swipe", "right-swipe"};
    // The bound must match the array's length. type is captured by value because the callback
    // outlives the loop.
    for (int type = 0; type < 10; ++type)
        shots.push_back({std::string("settings-") + kSettings[type], std::string("Settings: ") + kSettings[type], false,
                         type == 0,
                         [type](phonesim::Simulator& sim, std::string* e) { return pushSettings(sim, type, e); }});
    shots.push_back({"page-web", "A web page (no network: its reload view)", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         if (!WebPageMakers::openWebPage("https://www.zuvi.cn/help.html", "帮助", false)) {
                             if (e) *e = "the web page did not open";
                             return false;
                         }
                         sim.advance(2);
                         return true;
                     }});
    // The same flag goes to names and named, so a listed name is looked up among the same routes.
    for (const auto& name : Navigator::names(true))
        shots.push_back(
            {"page-" + name, "Registered page " + name, false, false, [name](phonesim::Simulator& sim, std::string* e) {
                 auto route = Navigator::named(name, true);
                 if (!route || !Navigator::launch(*route)) {
                     if (e) *e = "the registry cannot open " + name;
                     return false;
                 }
                 sim.advance(1);
                 return true;
             }});
}

}  // namespace gallery
