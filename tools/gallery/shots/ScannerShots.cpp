// The code scanner: the camera square showing a bar code of a kind it does not read (so the
// page stays), the scan line part-way down, the hint and the cancel button.
#include <memory>

#include "app/uikit/AppContext.h"
#include "app/web/ui/ScanRootViewController.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/media/Camera.h"
#include "platform/media/CameraAuthorization.h"
#include "platform/ui/NavigationController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

void addScannerShots(std::vector<GalleryShot>& shots) {
    auto page = std::make_shared<std::weak_ptr<ScanRootViewController>>();
    GalleryShot shot{
        "scanner", "Code scanner: the camera showing a bar code of a kind it does not read", false, false,
        [page](phonesim::Simulator& sim, std::string* e) {
            auto nav = AppContext::get().navigationController();
            if (!nav) {
                *e = "no navigation controller";
                return false;
            }
            // The scanner is offered on system 7 (a device setting).
            platform::Device::setSystemVersion("7.1");
            platform::CameraAuthorization::setStatus(platform::CameraAuthorizationStatus::Authorized);
            auto scanner = std::make_shared<ScanRootViewController>();
            nav->pushViewController(scanner, false);
            *page = scanner;
            sim.advance(1);  // the line is 50 steps down
            // A frame the scanner shows but does not take: a code of another kind.
            platform::CaptureDevice::injectFrame(platform::CodeWriter::frameWithCode("Codabar", "A40156B", 640, 480));
            platform::pumpUntilIdle();
            return true;
        }};
    shot.tidy = [page](phonesim::Simulator& sim) {
        if (auto p = page->lock()) p->shutDown();
        platform::Device::setSystemVersion("8.4");
        sim.advance(1);
    };
    shots.push_back(std::move(shot));
}

}  // namespace gallery
