// What the UI kit puts over any page: toasts, sheets, the pull-down menu, alerts.
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/sheets/FennickPopUpSheet.h"
#include "app/uikit/sheets/PullDownSheet.h"
#include "app/uikit/AppContext.h"
#include "platform/ui/NavigationController.h"
#include "app/uikit/sheets/Toast.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Window.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

// Each shot puts up its element and then moves the simulated clock, so that animations have run
// when the function returns. A false result carries its reason in the string, which may be null.
void addKitShots(std::vector<GalleryShot>& shots) {
    shots.push_back(
        {"kit-toast", "A toast over the dial pad", false, false, [](phonesim::Simulator& sim, std::string* e) {
             auto window = platform::Application::sharedApplication().keyWindow();
             if (!window) {
                 if (e) *e = "no key window";
                 return false;
             }
             Toast::makeToast(*window, std::string("已复制到剪贴板"), 3.0, std::string(ToastPositionCenter));
             // Half a second is well inside the toast's 3.0 seconds, so it is still up when the
             // shot returns.
             sim.advance(0.5);
             return true;
         }});
    shots.push_back(
        {"kit-sheet", "A pop-up sheet over the dial pad", false, false, [](phonesim::Simulator& sim, std::string* e) {
             auto nav = AppContext::get().navigationController();
             // A missing controller is carried on as a null page, so the one check below covers no
             // controller, no top page and a page without a view.
             auto top = nav ? nav->topViewController() : nullptr;
             if (!top || !top->view()) {
                 if (e) *e = "no page to put the sheet on";
                 return false;
             }
             auto sheet = FennickPopUpSheet::initWithTitle(std::string("清除通话记录"),
                                                           {"清除此号码的通话记录", "清除全部通话记录"}, 6);
             // The sheet goes on the top page's own view, while the toast and the menu go on the
             // window.
             top->view()->addSubview(sheet);
             sim.advance(1);
             return true;
         }});
    shots.push_back({"kit-pulldown", "The pull-down menu", false, false, [](phonesim::Simulator& sim, std::string* e) {
                         auto window = platform::Application::sharedApplication().keyWindow();
                         if (!window) {
                             if (e) *e = "no key window";
                             return false;
                         }
                         auto menu = PullDownSheet::initWithContent({"新建联系人", "扫一扫", "设置"});
                         // The menu joins the window first, so it is already in the view tree when
                         // its shadow is shown.
                         window->addSubview(menu);
                         menu->showShadow();
                         sim.advance(1);
                         return true;
                     }});
    shots.push_back({"kit-alert", "An alert up", false, false,
                     [](phonesim::Simulator& sim, std::string*) {
                         // Both blocks are empty because the alert is only looked at; closing it
                         // has no effect on the call logs. It needs no window or page from here,
                         // so this shot has no failure to report.
                         DefaultUIAlertViewHandler::showAlertViewWithBlocks(
                             platform::L("Clear call logs"), platform::L("Clear all calls"), [] {}, [] {});
                         sim.advance(0.5);
                         return true;
                     },
                     [](phonesim::Simulator& sim) {
                         // The button is found by its title, so it must go through the same
                         // localisation as the alert itself. Without this tap the alert would be
                         // left up over whatever comes next.
                         platform::EventInjector::tapAlertButton(platform::L("Cancel"));
                         sim.advance(0.5);
                     }});
}

}  // namespace gallery
