#pragma once
// The header bar of the free-call and account pages: a back button, a centred title and two
// right buttons, hidden until given a text. Taps go to the delegate (held weakly).
// Stand-in until app/calling: the bar of the free-call settings page, with its icon-font
// titles and skin. Least form.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

class VoipTopSectionHeaderBarProtocol {
public:
    virtual ~VoipTopSectionHeaderBarProtocol() = default;
    virtual void gotoBack() = 0;
    virtual void headerButtonAction() {}
    virtual void headerButtonAction2() {}
};

class VoipTopSectionHeaderBar : public platform::View {
public:
    // Made at the frame's height below the status-bar offset.
    static std::shared_ptr<VoipTopSectionHeaderBar> initWithFrame(const platform::Rect& frame);
    explicit VoipTopSectionHeaderBar(const platform::Rect& frame) : View(frame) {}
    std::string className() const override { return "VoipTopSectionHeaderBar"; }

    void setDelegate(std::weak_ptr<VoipTopSectionHeaderBarProtocol> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<platform::Label>& headerTitle() const { return headerTitle_; }
    const std::shared_ptr<platform::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<platform::Button>& headerButton() const { return headerButton_; }
    const std::shared_ptr<platform::Button>& headerButton2() const { return headerButton2_; }
    // Shows the first right button with the text as its title.
    void setButtonText(const std::string& text);

private:
    void build();
    std::weak_ptr<VoipTopSectionHeaderBarProtocol> delegate_;
    std::shared_ptr<platform::Label> headerTitle_;
    std::shared_ptr<platform::Button> backButton_, headerButton_, headerButton2_;
};
