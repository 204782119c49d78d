// What the UI kit puts over any page: toasts, alerts.
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/Toast.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Window.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

void addKitShots(std::vector<GalleryShot>& shots) {
    shots.push_back(
        {"kit-toast", "A toast over the dial pad", false, false, [](phonesim::Simulator& sim, std::string* e) {
             auto window = platform::Application::sharedApplication().keyWindow();
             if (!window) {
                 if (e) *e = "no key window";
                 return false;
             }
             Toast::makeToast(*window, std::string("已复制到剪贴板"), 3.0, std::string(ToastPositionCenter));
             sim.advance(0.5);
             return true;
         }});
    shots.push_back({"kit-alert", "An alert up", false, false,
                     [](phonesim::Simulator& sim, std::string*) {
                         DefaultUIAlertViewHandler::showAlertViewWithBlocks(
                             std::string("Clear call log"), std::string("All calls will be removed."), [] {}, [] {});
                         sim.advance(0.5);
                         return true;
                     },
                     [](phonesim::Simulator& sim) {
                         platform::EventInjector::tapAlertButton(platform::L("Cancel"));
                         sim.advance(0.5);
                     }});
}

}  // namespace gallery
