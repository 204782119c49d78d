// The root page's other two tabs.
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

// Each script finds its tab by the title in the view's description, taps it and lets one simulated
// second pass, so that the picture is taken after the switch. A failed tap ends the script before
// the clock moves.
void addTabShots(std::vector<GalleryShot>& shots) {
    shots.push_back({"tab-contacts", "The contacts tab", false, false, [](phonesim::Simulator& sim, std::string* e) {
                         if (!Gallery::tapView("title=\"联系人\"", e)) return false;
                         sim.advance(1);
                         return true;
                     }});
    shots.push_back(
        {"tab-services", "The local-services tab", false, false, [](phonesim::Simulator& sim, std::string* e) {
             if (!Gallery::tapView("title=\"生活服务\"", e)) return false;
             sim.advance(1);
             return true;
         }});
}

}  // namespace gallery
