// The calling screen's displays on its background, laid out as the calling screen places
// them: the breathing circles with the status text under the header banner, the state
// lines between the circles and the button panel, in each call mode and stage.
#include <functional>

#include "app/calling/ui/displays/CallProceedingDisplay.h"
#include "app/calling/ui/displays/CallStateDisplay.h"
#include "app/calling/ui/displays/SnowGenerator.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// The displays on the calling screen's background. The header banner and the button
// panel are left empty: their own shots come with the calling screen.
class CallingDisplaysBoard : public platform::ViewController {
public:
    std::string className() const override { return "CallingDisplaysBoard"; }
    // The layout runs from top to bottom with y as a cursor: first the square for the proceeding
    // display, then whatever height is left above the button panel for the state display. The
    // background goes into the root view before either display is created on it, so that it lies
    // beneath them.
    void viewDidLoad() override {
        auto root = view();
        // s scales lengths from a 360-wide layout, so it is 1 at width 360 and about 0.89 at width
        // 320. The vertical offsets below are not scaled.
        const double w = screenWidth(), h = screenHeight(), s = w / 360;
        const double t = headerBarTopOffset();
        root->setFrame({0, 0, w, h});
        snow = SnowGenerator::initWithHolderView(root);
        auto bg = std::make_shared<platform::ImageView>(platform::Rect{0, 0, w, h});
        // The snow generator may have no picture to offer; the ordinary outgoing background then
        // takes its place.
        auto picture = snow->pelhamPushBg();
        bg->setImage(picture ? picture : ZVDialerResourceManager::getImage("outgoing_bg@2x.png"));
        root->addSubview(bg);
        double y = t + 45;
        double d = 230;
        // A screen shorter than 500 gets a smaller square that starts 10 higher, which leaves more
        // room for the state lines.
        if (h < 500) {
            d = 200;
            y -= 10;
        }
        // Scaling comes after the choice of size, so 200 becomes about 178 on a 320-wide screen.
        // Both displays take this d as their width and are centred by (w - d) / 2, which is 65 at
        // width 360.
        d *= s;
        progress = CallProceedingDisplay::initWithHostViewAndDisplayArea(root, {(w - d) / 2, y, d, d});
        y += d;
        // On a short screen the margin takes back the banner offset t already contained in y, so t
        // drops out of the state display's height. At 320 by 480 that height is 480 - 60 - 178 -
        // 142, about 100. At 360 by 640 with t = 20, y is 295 by now and the height is 640 - 295 -
        // 20 - 160 = 165.
        const double margin = h > 500 ? 20 : 25 - t;
        const double buttons = 160 * s;  // the button panel's height
        state = CallStateDisplay::initWithHolderViewAndDisplayArea(root, {(w - d) / 2, y, d, h - y - margin - buttons});
    }
    ~CallingDisplaysBoard() override {
        // progress stays null until viewDidLoad has run, so a board that was never shown has
        // nothing to stop.
        if (progress) progress->stop();
    }
    // All three are null until viewDidLoad fills them. The scripts use state and progress without
    // a check, so they may run only after the view has loaded.
    std::shared_ptr<SnowGenerator> snow;
    std::shared_ptr<CallProceedingDisplay> progress;
    std::shared_ptr<CallStateDisplay> state;
};

using Script = std::function<void(CallingDisplaysBoard&, phonesim::Simulator&)>;

GalleryShot callingShot(const std::string& name, const std::string& title, Script script) {
    // The script is captured by value because the shot runs long after this call has returned.
    return {name, title, false, false, [script](phonesim::Simulator& sim, std::string* e) {
                auto nav = AppContext::get().navigationController();
                if (!nav) {
                    // The caller may pass no error string, so it is checked before each write.
                    if (e) *e = "no navigation controller";
                    return false;
                }
                auto board = std::make_shared<CallingDisplaysBoard>();
                nav->pushViewController(board, false);
                // Half a second of simulated time lets the pushed board load and settle before the
                // script touches its displays.
                sim.advance(0.5);
                script(*board, sim);
                // A script returns nothing, so once the board is pushed the shot counts as taken.
                return true;
            }};
}

// The calling screen hands its displays the number in its display grouping.
std::string shown(const std::string& number) { return FormatPhoneNumber::formatPhoneNumber(number); }

// The calling screen's opening: connecting, then asking whether the other side is a user.
void opening(CallingDisplaysBoard& b, phonesim::Simulator& sim, const std::string& number, int mode) {
    // Both displays must get the same mode; only the state display gets the number.
    b.state->setNumberAndCallMode(shown(number), mode);
    b.progress->proceedingWithCallMode(mode);
    sim.advance(1);
    b.progress->showQueryZuvi();
    // The opening takes 3 simulated seconds in all, and the scripts that call it go on from there.
    sim.advance(2);
}

}  // namespace

// Each script replays the stages of a call in order, with time between them for the displays to
// move. The modes, as the shots use them, are 2 for an outgoing free call, 1 for an incoming one
// and 0 for a call-back.
void addCallingShots(std::vector<GalleryShot>& shots) {
    shots.push_back(callingShot("calling-connecting", "Free call: connecting (outgoing)",
                                [](CallingDisplaysBoard& b, phonesim::Simulator& sim) {
                                    // This shot stops before the question about the other side, so
                                    // it sets the displays itself instead of calling opening.
                                    b.state->setNumberAndCallMode(shown("13912345678"), 2);
                                    b.progress->proceedingWithCallMode(2);
                                    sim.advance(1.2);
                                }));
    shots.push_back(callingShot("calling-ringing", "Free call: ringing, the other side is not a user",
                                [](CallingDisplaysBoard& b, phonesim::Simulator& sim) {
                                    opening(b, sim, "13912345678", 2);
                                    // The minutes are set before the query result is shown, here
                                    // and in the other outgoing free calls.
                                    b.progress->setOriginalMinute(120);
                                    b.progress->showQueryResultIsPalOrNot(false);
                                    sim.advance(2);
                                    b.progress->showRinging();
                                    sim.advance(2);
                                }));
    shots.push_back(callingShot("calling-connected", "Free call: connected, minutes left",
                                [](CallingDisplaysBoard& b, phonesim::Simulator& sim) {
                                    opening(b, sim, "13912345678", 2);
                                    b.progress->setOriginalMinute(120);
                                    b.progress->showQueryResultIsPalOrNot(false);
                                    sim.advance(2);
                                    b.progress->showRinging();
                                    sim.advance(2);
                                    // The stages up to here are those of the ringing shot and take
                                    // 7 seconds; the remaining minutes go to the progress display
                                    // and the ticker to the state display.
                                    b.progress->showRemainingMinutes(120);
                                    b.state->showTicker(42);
                                    sim.advance(2);
                                }));
    shots.push_back(callingShot("calling-low-balance", "Free call: connected, fewer than 5 minutes left",
                                [](CallingDisplaysBoard& b, phonesim::Simulator& sim) {
                                    opening(b, sim, "4008123123", 2);
                                    // Both the original and the remaining minutes are 4, just
                                    // under the 5 of the title. The ringing stage is left out.
                                    b.progress->setOriginalMinute(4);
                                    b.progress->showQueryResultIsPalOrNot(false);
                                    sim.advance(2);
                                    b.progress->showRemainingMinutes(4);
                                    b.state->showTicker(75);
                                    sim.advance(2);
                                }));
    shots.push_back(callingShot("calling-callback", "Call-back: waiting for the call",
                                [](CallingDisplaysBoard& b, phonesim::Simulator& sim) {
                                    opening(b, sim, "13800138000", 0);
                                    b.progress->showQueryResultIsPalOrNot(false);
                                    // The call-back flag is set before the decision is shown.
                                    b.progress->setIsBackCall(true);
                                    sim.advance(2);
                                    b.progress->showBackCallDecided();
                                    sim.advance(2);
                                    // No time is advanced after this last step, unlike in the
                                    // other scripts.
                                    b.state->showHardTrying();
                                }));
    shots.push_back(callingShot("calling-incoming", "Incoming free call, accepted",
                                [](CallingDisplaysBoard& b, phonesim::Simulator& sim) {
                                    // An incoming call asks no question about the other side, so
                                    // opening is not used here either.
                                    b.state->setNumberAndCallMode(shown("18612345678"), 1);
                                    b.progress->proceedingWithCallMode(1);
                                    sim.advance(1);
                                    b.progress->showFreeCallShouldHighlight(true);
                                    b.state->showTicker(8);
                                    sim.advance(2);
                                }));
}

}  // namespace gallery
