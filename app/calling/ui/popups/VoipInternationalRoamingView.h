#pragma once
// The one-time notice that free calls work while roaming abroad: a centred white board with
// a close button, a title, two bulleted lines, a picture and a button that takes the user to
// the dial pad with free calls switched on. Sizes grow by 1.1 on screens wider than 330
// points. Main thread.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Button;
class ViewController;
}  // namespace platform

class VoipInternationalRoamingView : public platform::View {
public:
    // Made through create(), which builds the view.
    explicit VoipInternationalRoamingView(const platform::Rect& frame);
    static std::shared_ptr<VoipInternationalRoamingView> create(const platform::Rect& frame);
    std::string className() const override { return "VoipInternationalRoamingView"; }

    // The button: pops the active navigation controller to its root; when that root is the
    // root tab page, selects the dial tab (its route); switches free calls on through
    // the settings record; removes the notice.
    void onButtonPressed();
    // The close button: removes the notice.
    void removeView();

    const std::shared_ptr<platform::View>& board() const { return board_; }
    const std::shared_ptr<platform::Button>& button() const { return button_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return close_; }

private:
    void build();
    std::shared_ptr<platform::View> board_;
    std::shared_ptr<platform::Button> button_;
    std::shared_ptr<platform::Button> close_;
};
