#pragma once
// The result of a data-traffic exchange: a dimmed full-screen layer with a white box that
// points upwards, holding the title, a two-line explanation, a confirm button and a close
// button. Codes Success and ExchangeAccepted are successes, every other code a failure; each code has its
// explanation and its usage events. Either button records its events and removes the
// pop-up. Main thread.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

class FlowInputResultView : public platform::View {
public:
    FlowInputResultView(const platform::Rect& frame, int resultCode);
    // Builds the pop-up and records its shown-code event.
    static std::shared_ptr<FlowInputResultView> initWithFrameAndResultCode(const platform::Rect& frame, int resultCode);
    std::string className() const override { return "FlowInputResultView"; }
    void drawRect(const platform::Rect& rect) override;

    void sureAction();
    void removeView();

    int resultCode() const { return resultCode_; }
    bool isSuccess() const { return isSuccessCode(resultCode_); }
    // A success (Success, ExchangeAccepted) or a refusal.
    static bool isSuccessCode(int code);
    // The explanation's text key and the code's three events.
    static std::string explanationKey(int code);
    static std::string shownEvent(int code);
    static std::string confirmEvent(int code);
    static std::string closeEvent(int code);

    const std::shared_ptr<platform::Label>& titleLabel() const { return title_; }
    const std::shared_ptr<platform::Label>& explanationLabel() const { return explanation_; }
    const std::shared_ptr<platform::Button>& sureButton() const { return sure_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return close_; }
    // The style names of the confirm button's two background images.
    const std::string& buttonNormalStyle() const { return normalStyle_; }
    const std::string& buttonHighlightedStyle() const { return highlightedStyle_; }

private:
    void build();
    void setButtonStyles(const std::string& normal, const std::string& highlighted);

    int resultCode_;
    std::string normalStyle_, highlightedStyle_;
    std::shared_ptr<platform::Label> title_, explanation_;
    std::shared_ptr<platform::Button> sure_, close_;
};
