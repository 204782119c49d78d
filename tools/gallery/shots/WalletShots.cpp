// The data-traffic wallet: the page with 35 MB and the history dot, its help dialog, the
// extraction's account-name step over a page, and the business-number notice.
#include <functional>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/rewards/ui/stream/FlowBusinessFailViewController.h"
#include "app/rewards/ui/stream/FlowEditViewController.h"
#include "app/rewards/ui/stream/FlowInputNameView.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/media/DialogUtil.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

using Script = std::function<bool(FlowEditViewController&, phonesim::Simulator&, std::string*)>;

// Builds a shot that opens a fresh wallet page and then hands it to the script, which may put
// something more on it. The script is captured by value because the shot runs it long after this
// function has returned.
GalleryShot walletShot(const std::string& name, const std::string& title, Script script) {
    return {name,
            title,
            false,
            false,
            [script](phonesim::Simulator& sim, std::string* e) {
                auto nav = AppContext::get().navigationController();
                if (!nav) {
                    if (e) *e = "no navigation controller";
                    return false;
                }
                // The stored values are written before the page is constructed, so it finds them
                // whether it reads them while being made or when it is pushed. They stay in the
                // defaults afterwards, as the cleanup below does not take them back.
                UserDefaultsManager::setBoolValueForKey(true, UserDefaultsCatalogue::kZuviUserHasLogin.name);
                UserDefaultsManager::setIntValueForKey(35, UserDefaultsCatalogue::kFlowBonus.name);
                UserDefaultsManager::setBoolValueForKey(true, "FLOW_HINT_SHOWN");
                UserDefaultsManager::setBoolValueForKey(false, "FLOW_STREAM_HEADER_BUTTON");
                auto page = std::make_shared<FlowEditViewController>();
                nav->pushViewController(page, false);
                sim.advance(5);  // the balance has counted up and the ripples settled
                // An empty script counts as success, which is how the plain wallet shot passes
                // nullptr. Otherwise the script's result and error text become those of the shot.
                return !script || script(*page, sim, e);
            },
            [](phonesim::Simulator& sim) {
                // The account-name view is added to a window and not to the page, so popping the
                // page would leave it lying over whatever comes next. It is therefore looked for
                // by class name in each window.
                for (const auto& window : platform::Application::sharedApplication().windows())
                    for (const auto& v : window->subviews())
                        if (v->className() == "FlowInputNameView") v->removeFromSuperview();
                // The number of dialogs is read once, before the first one closes, so the loop
                // makes just that many calls and ends even if a closing dialog stays in the list.
                // With two open, i runs 2, 1.
                for (size_t i = DialogUtil::openDialogs().size(); i > 0; --i) DialogUtil::closeView();
                // The pop comes after the dialogs and the name view are gone, and without
                // animation.
                if (auto nav = AppContext::get().navigationController()) nav->popToRootViewController(false);
                sim.advance(2);
            }};
}

}  // namespace

void addWalletShots(std::vector<GalleryShot>& shots) {
    shots.push_back(walletShot("wallet", "The data-traffic wallet with 35 MB and new history entries", nullptr));
    shots.push_back(walletShot("wallet-help", "The wallet's help dialog",
                               [](FlowEditViewController& page, phonesim::Simulator& sim, std::string*) {
                                   // Calls the page directly instead of tapping, so the shot does
                                   // not depend on where the help button lies. The cleanup of
                                   // walletShot closes the dialog this opens.
                                   page.help();
                                   sim.advance(1);
                                   return true;
                               }));
    shots.push_back(walletShot("wallet-account-name", "The extraction's last step: the platform account name",
                               [](FlowEditViewController&, phonesim::Simulator& sim, std::string* e) {
                                   const auto windows = platform::Application::sharedApplication().windows();
                                   // front() on an empty list would be undefined, so a missing
                                   // window is reported as an error of the shot.
                                   if (windows.empty()) {
                                       if (e) *e = "no window";
                                       return false;
                                   }
                                   // The step is laid over the wallet page with sample values,
                                   // which saves running the steps that lead to it. It fills the
                                   // main screen's bounds.
                                   windows.front()->addSubview(
                                       FlowInputNameView::initWithFrameAndNameAndFlowNumberAndSourceCon(
                                           platform::Screen::mainScreen().bounds(), "tb_zuvi***", 30, nullptr));
                                   sim.advance(1);
                                   return true;
                               }));
    // Not made with walletShot, since the notice needs neither the wallet page beneath it nor a
    // stored balance. It is pushed by itself, and its cleanup has only that page to pop.
    shots.push_back({"wallet-business-notice", "The notice for a number that looks like a business line", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         auto nav = AppContext::get().navigationController();
                         if (!nav) {
                             if (e) *e = "no navigation controller";
                             return false;
                         }
                         nav->pushViewController(std::make_shared<FlowBusinessFailViewController>(), false);
                         sim.advance(1);
                         return true;
                     },
                     [](phonesim::Simulator& sim) {
                         if (auto nav = AppContext::get().navigationController()) nav->popToRootViewController(false);
                         sim.advance(1);
                     }});
}

}  // namespace gallery
