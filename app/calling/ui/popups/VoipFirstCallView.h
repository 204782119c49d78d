#pragma once
// The offer to set up free calls, shown for a call to a free-callable number while free
// calls are not set up: one line and the start and not-interested buttons on a board that
// slides up. A button tells the delegate and removes the prompt at once; a plain tap above
// the board slides it out and tells nobody (no call). Main thread.
#include <memory>
#include <string>

#include "app/calling/ui/popups/FreeCallDelegates.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
}

class VoipFirstCallView : public platform::View {
public:
    explicit VoipFirstCallView(const platform::Rect& frame);
    std::string className() const override { return "VoipFirstCallView"; }
    void setDelegate(VoipFirstCallViewDelegate* delegate) { delegate_ = delegate; }
    // A delegate the view keeps for as long as it lives: the answers of the one call it
    // was shown for.
    void keepDelegate(std::shared_ptr<VoipFirstCallViewDelegate> delegate) {
        delegate_ = delegate.get();
        keptDelegate_ = std::move(delegate);
    }
    VoipFirstCallViewDelegate* delegate() const { return delegate_; }
    // Builds the board and slides it in; once, when first put on screen (or called earlier).
    void show();
    void didMoveToSuperview() override;

    // The buttons' actions.
    void startRegister();
    void onClickNormalCallButton();
    void removeShareView();

    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;

    const std::shared_ptr<platform::View>& board() const { return callBoard_; }
    const std::shared_ptr<platform::Button>& startButton() const { return startButton_; }
    const std::shared_ptr<platform::Button>& normalCallButton() const { return normalCallButton_; }

private:
    std::shared_ptr<platform::View> callBoard_;
    std::shared_ptr<platform::Button> startButton_;
    std::shared_ptr<platform::Button> normalCallButton_;
    bool onTouchMove_ = false;
    bool closing_ = false;
    VoipFirstCallViewDelegate* delegate_ = nullptr;
    std::shared_ptr<VoipFirstCallViewDelegate> keptDelegate_;
};
