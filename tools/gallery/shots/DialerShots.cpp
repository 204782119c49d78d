// The dial-pad page: its call log, search results, edit mode, and what comes up over it.
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {
// Presses the keys in order through the simulator and gives up at the first one that cannot be
// tapped, so the keys before it stay typed and no time is advanced. The message names the key that
// failed; a null error skips the message but the result is still false.
bool typeKeys(phonesim::Simulator& sim, const std::string& keys, std::string* error) {
    for (char k : keys)
        if (!sim.tapDialKey(k)) {
            if (error) *error = std::string("the dial key ") + k + " does not show";
            return false;
        }
    // A single pause after the last key is enough for the whole text, so "94" costs one second and
    // not two.
    sim.advance(1);  // the search runs after a short pause in typing
    return true;
}
}  // namespace

// Appends the dial-pad shots to the list. The steps run later, when a shot is taken, so the
// lambdas capture nothing from this call. Each returns false as soon as a step fails and hands its
// error pointer down, so the message comes from the helper that failed.
void addDialerShots(std::vector<GalleryShot>& shots) {
    shots.push_back({"dialer-calllog", "Dial pad over the call log", false, true,
                     [](phonesim::Simulator&, std::string*) { return true; }});
    shots.push_back({"dialer-empty", "Dial pad, no calls yet", true, false,
                     [](phonesim::Simulator&, std::string*) { return true; }});
    shots.push_back({"dialer-search", "Searching: hits for 94", false, true,
                     [](phonesim::Simulator& sim, std::string* e) { return typeKeys(sim, "94", e); }});
    shots.push_back({"dialer-number", "A whole number typed: grouped, its area line under it, its owner's row", false,
                     false, [](phonesim::Simulator& sim, std::string* e) { return typeKeys(sim, "13800138000", e); }});
    shots.push_back(LongTexts::onLongPhone(
        {"dialer-number-longtext", "Long texts: a 20-digit number typed, its owner's row", false, false,
         [](phonesim::Simulator& sim, std::string* e) { return typeKeys(sim, LongTexts::kNumber, e); }}));
    shots.push_back(
        LongTexts::onLongPhone({"dialer-search-longtext", "Long texts: searching 26, the long name's hit", false, false,
                                [](phonesim::Simulator& sim, std::string* e) { return typeKeys(sim, "26", e); }}));
    shots.push_back({"dialer-search-none", "Searching: no hits, the three action rows", false, false,
                     [](phonesim::Simulator& sim, std::string* e) { return typeKeys(sim, "0000000", e); }});
    // The buttons here and in the edit-mode shot are looked up by their Chinese titles, so a
    // change to those titles in the interface has to be made here too.
    shots.push_back({"dialer-keypad-folded", "Call log with the keypad folded", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         // The dial tab is the user's choice already: pressing it folds the pad.
                         if (!Gallery::tapView("title=\"收起键盘\"", e)) return false;
                         sim.advance(0.5);
                         return true;
                     }});
    shots.push_back({"dialer-calllog-after-search", "Call log again after a search was deleted", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         if (!typeKeys(sim, "94", e)) return false;
                         // One press for each digit typed above: "94" goes to "9" and then to
                         // nothing. A longer text above needs a higher count here, or the search
                         // would still be open in the picture.
                         for (int i = 0; i < 2; ++i) {
                             if (!Gallery::tapView("DeleteKey", e)) return false;
                             // The wait after each press lets the search for the shortened text
                             // run before the next one.
                             sim.advance(1);
                         }
                         return true;
                     }});
    shots.push_back(
        {"dialer-editing", "Call log in edit mode", false, false, [](phonesim::Simulator& sim, std::string* e) {
             if (!Gallery::tapView("title=\"编辑\"", e)) return false;
             sim.advance(0.5);
             return true;
         }});
}

}  // namespace gallery
