// The calling screen as a call goes: connecting, connected with the free minutes, in
// call-back style, ringing in, with the keypad up; and the call-back wizard. The engine
// is silent here: the shots play the call's events themselves.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/calling/ui/hangup/CallViewController.h"
#include "app/calling/ui/hangup/testing/ScopedCallScreenEngine.h"
#include "app/calling/ui/hangup/CallbackWizardViewController.h"
#include "app/uikit/AppContext.h"
#include "app/voip/CallRingUtil.h"
#include "app/voip/VOIPCall.h"
#include "platform/ui/NavigationController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// Builds a new engine on each call. Its callback answers 1 every time, so that value does not
// change from one run to the next.
CallViewController::Engine silentEngine() {
    return CallViewController::Engine::silent([] { return uint64_t(1); }, 1);
}

using Script = std::function<void(CallViewController&, phonesim::Simulator&)>;

// Builds a calling-screen shot from a call mode and a script of call events. Nothing is opened
// here: the draw function opens the screen when the shot is drawn, and the tidy function closes
// it. The two are separate closures, so they share the page and the engine through heap cells that
// both capture; copies of the shot share the same cells.
GalleryShot callScreenShot(const std::string& name, const std::string& title, int mode, Script script,
                           const std::string& number = "13800138000") {
    // The reference is weak so that the shot does not keep the screen alive once navigation has
    // let go of it. Tidy then gets null from lock and skips the removal.
    auto page = std::make_shared<std::weak_ptr<platform::ViewController>>();
    // The silent engine, from the shot until its tidy.
    auto engine = std::make_shared<std::optional<ScopedCallScreenEngine>>();
    GalleryShot shot{name, title, false, false,
                     [mode, script, page, engine, number](phonesim::Simulator& sim, std::string* e) {
                         auto nav = AppContext::get().navigationController();
                         if (!nav) {
                             if (e) *e = "no navigation controller";
                             return false;
                         }
                         // The engine has to be in place before the screen is created, so that the
                         // screen has the silent one from its first moment. If there is no
                         // navigation controller this line is not reached, and the reset in tidy
                         // does nothing.
                         engine->emplace(silentEngine());
                         auto screen = CallViewController::instanceWithNumberAndCallMode(number, mode);
                         nav->pushViewController(screen, false);
                         *page = screen;
                         // The screen gets half a second on display before the script sends it
                         // events. Script times therefore add to this: the connecting shot is
                         // taken at 0.5 + 1.5 = 2 seconds.
                         sim.advance(0.5);
                         if (script) script(*screen, sim);
                         return true;
                     }};
    // The order matters: the screen goes first, then the ring, then a second passes for work still
    // pending, and only then is the engine released. Releasing it earlier would leave the closing
    // screen without the silent engine during that second.
    shot.tidy = [page, engine](phonesim::Simulator& sim) {
        if (auto nav = AppContext::get().navigationController()) {
            if (auto p = page->lock()) nav->removeViewController(p);
            nav->popToRootViewController(false);
        }
        CallRingUtil::stop();  // the ring of the incoming call
        sim.advance(1);
        engine->reset();
    };
    return shot;
}

// The answer about the called number, in the text form that the screen's info events take. The
// connected and the call-back scripts both send it, so they show the same non-user.
const std::map<std::string, std::string> kNotAUser{{"ratio", "-1"}, {"balance", "22800"}, {"registered", "false"}};

// Plays the events in the order of a real call: information at 0 seconds, ringing at 1.5,
// connected at 3. It ends at 13.2 seconds with 10.2 seconds of talk behind it. A change to any
// wait also changes the talk time in the pictures that use this script.
void connected(CallViewController& screen, phonesim::Simulator& sim) {
    screen.onCallStateInfo(kNotAUser);
    sim.advance(1.5);
    screen.onRinging();
    sim.advance(1.5);
    screen.onConnected();
    sim.advance(10.2);  // between two rolls of the banner
}

}  // namespace

void addCallScreenShots(std::vector<GalleryShot>& shots) {
    shots.push_back(callScreenShot("call-screen-connecting", "Calling screen: a free call connecting",
                                   VOIPCall::kModeOutgoing,
                                   [](CallViewController&, phonesim::Simulator& sim) { sim.advance(1.5); }));
    shots.push_back(callScreenShot("call-screen-connected",
                                   "Calling screen: connected to a non-user, talk time and free minutes",
                                   VOIPCall::kModeOutgoing, connected));
    // Runs the same script as the shot above with another number, so differences between the two
    // pictures come from the long texts and the phone they are drawn on.
    shots.push_back(LongTexts::onLongPhone(callScreenShot("call-screen-connected-longtext",
                                                          "Long texts: connected to the long name's 20-digit number",
                                                          VOIPCall::kModeOutgoing, connected, LongTexts::kNumber)));
    // No connected event is sent, so the screen stays in its waiting state. The picture is taken
    // 3.5 seconds after the push.
    shots.push_back(callScreenShot("call-screen-callback", "Calling screen: a call-back waiting for the phone to ring",
                                   VOIPCall::kModeCallBack, [](CallViewController& s, phonesim::Simulator& sim) {
                                       s.onBackCallTrying();
                                       s.onBackCallInfo(kNotAUser);
                                       sim.advance(3);
                                   }));
    // The ringing state comes from the mode alone, as the script only lets time pass. This is the
    // shot whose ring tidy has to stop.
    shots.push_back(callScreenShot("call-screen-incoming", "Calling screen: a free call ringing in",
                                   VOIPCall::kModeIncoming,
                                   [](CallViewController&, phonesim::Simulator& sim) { sim.advance(1.5); }));
    shots.push_back(callScreenShot("call-screen-keypad", "Calling screen: the keypad up during a call",
                                   VOIPCall::kModeOutgoing, [](CallViewController& s, phonesim::Simulator& sim) {
                                       // The call is connected first, so the keypad opens over a
                                       // running talk; the key is sent only after the keypad
                                       // button.
                                       connected(s, sim);
                                       s.onKeyButtonPressed();
                                       s.onKeyPressed("1");
                                       sim.advance(1);
                                   }));
    auto wizard = std::make_shared<std::weak_ptr<platform::ViewController>>();
    // The wizard is built by hand and not through callScreenShot: it takes no call mode, plays no
    // events and creates no calling screen, so it needs no silent engine.
    GalleryShot w{"callback-wizard", "Call-back wizard: the one-time explanation", false, false,
                  [wizard](phonesim::Simulator& sim, std::string* e) {
                      auto nav = AppContext::get().navigationController();
                      if (!nav) {
                          if (e) *e = "no navigation controller";
                          return false;
                      }
                      auto page = CallbackWizardViewController::instanceWithNumber("13800138000");
                      nav->pushViewController(page, false);
                      *wizard = page;
                      sim.advance(0.5);
                      return true;
                  }};
    // With no ring and no engine to release, going back to the root page and a short wait are
    // enough.
    w.tidy = [wizard](phonesim::Simulator& sim) {
        if (auto nav = AppContext::get().navigationController()) nav->popToRootViewController(false);
        sim.advance(0.5);
    };
    shots.push_back(w);
}

}  // namespace gallery
