#pragma once
// The header bar laid over the coloured top section of the free-call settings page and of
// the account pages: a back button on the left, a centred white title and up to two
// icon-font buttons on the right, hidden until given a title. Taps go to the delegate
// (held weakly); an operation the delegate does not override does nothing. The bar starts
// clear, so that the page's top section shows through it. Main thread.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Button;
class Label;
}  // namespace platform
class ZVHeaderButton;

class VoipTopSectionHeaderBarProtocol {
public:
    virtual ~VoipTopSectionHeaderBarProtocol() = default;
    virtual void gotoBack() {}
    virtual void headerButtonAction() {}
    virtual void headerButtonAction2() {}
};

class VoipTopSectionHeaderBar : public platform::View {
public:
    // For example the screen width by the header top offset + 45. Sets the status bar to
    // light content.
    static std::shared_ptr<VoipTopSectionHeaderBar> initWithFrame(const platform::Rect& frame);
    explicit VoipTopSectionHeaderBar(const platform::Rect& frame) : View(frame) {}
    std::string className() const override { return "VoipTopSectionHeaderBar"; }

    void setDelegate(std::weak_ptr<VoipTopSectionHeaderBarProtocol> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<platform::Label>& headerTitle() const { return headerTitle_; }
    const std::shared_ptr<ZVHeaderButton>& backButton() const { return backButton_; }
    const std::shared_ptr<platform::Button>& headerButton() const { return headerButton_; }
    const std::shared_ptr<platform::Button>& headerButton2() const { return headerButton2_; }
    // Shows the right button (the second one: left of it) with the text as its title. A
    // shown button stays shown.
    void setButtonText(const std::string& text);
    void setButton2Text(const std::string& text);

    void gotoBack();
    void headerButtonAction();
    void headerButtonAction2();

private:
    void build();
    std::weak_ptr<VoipTopSectionHeaderBarProtocol> delegate_;
    std::shared_ptr<platform::Label> headerTitle_;
    std::shared_ptr<ZVHeaderButton> backButton_;
    std::shared_ptr<platform::Button> headerButton_, headerButton2_;
};
