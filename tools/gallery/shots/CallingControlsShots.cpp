// The calling screen's controls on its background, placed as the calling screen places
// them: the warning banner across the top, the button panel at the bottom in each button
// set, and the in-call keypad over the middle with keys typed.
#include <functional>

#include "app/calling/ui/controls/CallFunctionButtons.h"
#include "app/calling/ui/controls/CallHeaderView.h"
#include "app/calling/ui/controls/CallKeyboardDisplay.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// The controls on the calling screen's background; it answers the controls as the calling
// screen would for what shows (the keypad button opens the keypad).
class CallingControlsBoard : public platform::ViewController,
                             public CallFunctionButtonDelegate,
                             public CallKeyboardDelegate {
public:
    std::string className() const override { return "CallingControlsBoard"; }
    // Builds the board from back to front: the background picture, the banner, then the panel,
    // which receives the root view as its host. Later views lie over earlier ones, so the
    // background has to be added first.
    void viewDidLoad() override {
        auto root = view();
        const double w = screenWidth(), h = screenHeight();
        root->setFrame({0, 0, w, h});
        auto bg = std::make_shared<platform::ImageView>(platform::Rect{0, 0, w, h});
        bg->setImage(ZVDialerResourceManager::getImage("outgoing_bg@2x.png"));
        root->addSubview(bg);
        banner = CallHeaderView::initWithFrame(CallHeaderView::standardFrame());
        root->addSubview(banner);
        // shared_from_this works only on an object that a shared pointer already owns, so the
        // board must be created with make_shared, as controlsShot does. It also cannot be called
        // from a constructor, which is one reason to build the controls here.
        auto self = std::static_pointer_cast<CallingControlsBoard>(shared_from_this());
        panel = CallFunctionButtons::initWithHostViewAndDelegate(root, self);
        const auto size = panel->size();
        // The space under the panel depends on the screen height. On a screen 568 high the gap is
        // 20, so the panel's top is at 548 minus its own height. At 500 or less the gap is 25
        // minus the header offset; an offset of 20 would leave 5.
        const double gap = h > 500 ? 20 : 25 - headerBarTopOffset();
        panel->setFrame({0, h - size.height - gap, size.width, size.height});
    }
    // The empty handlers here and below mean that the board adds nothing when these controls are
    // pressed. What changes in the muted shot is drawn by the panel itself.
    void onShareButtonPressed() override {}
    void onHangupButtonPressed() override {}
    void onBackCallButtonPressed() override {}
    void onMuteButtonPressed() override {}
    void onSpeakerButtonPressed() override {}
    void onCloseButtonPressed() override {}
    // Opens and closes the keypad in turn. The panel's first line of buttons is hidden while the
    // keypad is open and comes back when it closes, so the two calls in each branch have to stay
    // paired.
    void onKeyButtonPressed() override {
        // The keypad is made on the first press and reused afterwards. Until then it is null, and
        // the keypad shot relies on that to tell whether its tap reached the button.
        if (!keypad)
            keypad = CallKeyboardDisplay::initWithHolderViewAndDelegate(
                view(), std::static_pointer_cast<CallingControlsBoard>(shared_from_this()));
        keypadOpen = !keypadOpen;
        if (keypadOpen) {
            keypad->showDisplay();
            panel->hideFirstLineFunctionButtons();
        } else {
            keypad->hideDisplay();
            panel->showFirstLineFunctionButtons();
        }
    }
    void onAccpetButtonPressed() override {}
    void onKeyPressed(const std::string&) override {}

    // The scripts work on these members directly. The banner and the panel are null until
    // viewDidLoad has run, so they may be used only after the board has been pushed.
    std::shared_ptr<CallHeaderView> banner;
    std::shared_ptr<CallFunctionButtons> panel;
    std::shared_ptr<CallKeyboardDisplay> keypad;
    // Flipped by each press of the keypad button; it starts as false to match the keypad that does
    // not exist yet.
    bool keypadOpen = false;
};

using Script = std::function<bool(CallingControlsBoard&, phonesim::Simulator&, std::string*)>;

// Wraps a script into a shot: a new board is pushed for every drawing, gets half a second to load
// and lay out, and is then handed to the script. The script's result is the shot's result, so a
// script that returns false reports the shot as not drawn.
GalleryShot controlsShot(const std::string& name, const std::string& title, Script script) {
    return {name, title, false, false, [script](phonesim::Simulator& sim, std::string* e) {
                auto nav = AppContext::get().navigationController();
                if (!nav) {
                    if (e) *e = "no navigation controller";
                    return false;
                }
                // This local pointer keeps the board alive for the whole script, which receives it
                // only by reference.
                auto board = std::make_shared<CallingControlsBoard>();
                nav->pushViewController(board, false);
                sim.advance(0.5);
                return script(*board, sim, e);
            }};
}

}  // namespace

void addCallingControlsShots(std::vector<GalleryShot>& shots) {
    shots.push_back(controlsShot("calling-controls-freecall", "Calling screen controls: a free call",
                                 [](CallingControlsBoard& b, phonesim::Simulator& sim, std::string*) {
                                     b.panel->setType(CallFunctionButtons::kTypeFreeCall);
                                     sim.advance(0.5);
                                     return true;
                                 }));
    shots.push_back(controlsShot("calling-controls-muted", "Calling screen controls: muted, speaker on",
                                 [](CallingControlsBoard& b, phonesim::Simulator& sim, std::string* e) {
                                     b.panel->setType(CallFunctionButtons::kTypeFreeCall);
                                     sim.advance(0.5);
                                     // The taps go to the buttons labelled mute and speaker, in
                                     // that order. The chain stops at the first tap that fails and
                                     // returns false; only when both succeed does the comma
                                     // expression let half a second pass and give true.
                                     return Gallery::tapView("text=\"静音\"", e) &&
                                            Gallery::tapView("text=\"免提\"", e) && (sim.advance(0.5), true);
                                 }));
    shots.push_back(controlsShot("calling-controls-callback", "Calling screen controls: a call-back",
                                 [](CallingControlsBoard& b, phonesim::Simulator& sim, std::string*) {
                                     // The panel is put in its call-back set before the banner
                                     // gets its message, so the one wait below covers both
                                     // changes.
                                     b.panel->setType(CallFunctionButtons::kTypeBackCall);
                                     b.banner->showRoamingFee();
                                     b.banner->displayNext();
                                     sim.advance(0.5);
                                     return true;
                                 }));
    shots.push_back(controlsShot("calling-controls-incoming", "Calling screen controls: a free call ringing",
                                 [](CallingControlsBoard& b, phonesim::Simulator& sim, std::string*) {
                                     b.panel->setType(CallFunctionButtons::kTypeIncoming);
                                     sim.advance(0.5);
                                     return true;
                                 }));
    shots.push_back(controlsShot("calling-controls-banner", "Calling screen controls: a highlighted warning",
                                 [](CallingControlsBoard& b, phonesim::Simulator& sim, std::string*) {
                                     b.panel->setType(CallFunctionButtons::kTypeFreeCall);
                                     // Two messages are handed to the banner before a single
                                     // displayNext, whereas the call-back shot gives it one.
                                     b.banner->showNeedCellularData();
                                     b.banner->showFreeGoingOut();
                                     b.banner->displayNext();
                                     // This wait is three times the half second of the call-back
                                     // shot, which leaves the banner longer to bring its text into
                                     // place.
                                     sim.advance(1.5);
                                     return true;
                                 }));
    // Goes through real taps at screen positions and does not call the board's handlers, so the
    // picture also depends on the button and the keys being where a finger would find them.
    shots.push_back(controlsShot("calling-controls-keypad", "Calling screen controls: the keypad with keys typed",
                                 [](CallingControlsBoard& b, phonesim::Simulator& sim, std::string* e) {
                                     b.panel->setType(CallFunctionButtons::kTypeFreeCall);
                                     // The button set has to be laid out before the button's
                                     // position is read below, or the tap could land where the
                                     // button no longer is.
                                     sim.advance(0.5);
                                     const auto& button = b.panel->keyboardButton();
                                     // The centre is in the button's own coordinates. Converting
                                     // it to no particular view gives window coordinates, as in
                                     // UIKit, and the tap is made at that point.
                                     const auto at = button->convertPointToView(button->bounds().center(), nullptr);
                                     Gallery::tapPoint(at.x, at.y);
                                     sim.advance(0.6);
                                     // The pointer is still null when the tap missed the button.
                                     // Checking it here turns a miss into a reported error;
                                     // without the check the loop below would use a null keypad.
                                     if (!b.keypad) {
                                         if (e) *e = "the keypad did not open";
                                         return false;
                                     }
                                     // The numbers are positions handed to keyRect and not the
                                     // digits to type, as 10 and 11 among them show. To type other
                                     // keys, choose other positions.
                                     for (int key : {0, 3, 7, 11, 10, 4}) {
                                         const auto& k = b.keypad->keyboard();
                                         // Keys are found through the keyboard's own rectangles,
                                         // because the whole keyboard is one view here. Each
                                         // centre is converted to window coordinates in the same
                                         // way as the button's.
                                         const auto p = k->convertPointToView(k->keyRect(key).center(), nullptr);
                                         Gallery::tapPoint(p.x, p.y);
                                     }
                                     // The six taps are made with no time passing between them, so
                                     // this single wait is what lets the typed keys appear before
                                     // the picture is taken.
                                     sim.advance(0.5);
                                     return true;
                                 }));
}

}  // namespace gallery
