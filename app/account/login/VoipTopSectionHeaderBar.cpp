/*
 * Builds a bar of three buttons and a centred title below the status-bar offset, and turns taps
 * into delegate calls. initWithFrame() makes the bar and then build() creates the subviews, which
 * the accessors and setButtonText() rely on. A tap goes through two weak references, to the bar
 * and then to its delegate, and does nothing if either is gone.
 */
#include "app/account/login/VoipTopSectionHeaderBar.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

std::shared_ptr<VoipTopSectionHeaderBar> VoipTopSectionHeaderBar::initWithFrame(const platform::Rect& frame) {
    auto bar = std::make_shared<VoipTopSectionHeaderBar>(frame);
    // This can't move into the constructor: build() calls shared_from_this(), which needs a
    // shared_ptr that already owns the bar.
    bar->build();
    return bar;
}

void VoipTopSectionHeaderBar::build() {
    const double top = headerBarTopOffset();
    const double w = frame().size.width;
    const double h = frame().size.height - top;
    // The bar keeps its buttons, so a strong capture in their handlers would form a cycle and the
    // bar would never be freed.
    std::weak_ptr<VoipTopSectionHeaderBar> weak = std::static_pointer_cast<VoipTopSectionHeaderBar>(shared_from_this());
    auto button = [&](const platform::Rect& r, void (VoipTopSectionHeaderBarProtocol::*action)()) {
        auto b = std::make_shared<platform::Button>(r);
        b->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
        b->addTarget(
            shared_from_this(),
            [weak, action](platform::Control&, const platform::Event*) {
                if (auto self = weak.lock())
                    if (auto d = self->delegate_.lock()) (d.get()->*action)();
            },
            platform::ControlEvents::TouchUpInside);
        addSubview(b);
        return b;
    };
    backButton_ = button({0, top, 50, h}, &VoipTopSectionHeaderBarProtocol::gotoBack);
    backButton_->setImage(
        ZVDialerResourceManager::sharedManager().getImageInDefaultPackageByName("common_navgation_back_icon@2x.png"),
        platform::ControlState::Normal);
    // With a width of 320 the right buttons start at 270 and 220.
    headerButton_ = button({w - 50, top, 50, h}, &VoipTopSectionHeaderBarProtocol::headerButtonAction);
    headerButton2_ = button({w - 100, top, 50, h}, &VoipTopSectionHeaderBarProtocol::headerButtonAction2);
    headerButton_->setHidden(true);
    headerButton2_->setHidden(true);
    // Leaving 100 free on both sides keeps the title centred on the bar: at width 320 it spans 100
    // to 220, clear of the second right button.
    headerTitle_ = std::make_shared<platform::Label>(platform::Rect{100, top, w - 200, h});
    headerTitle_->setFont(platform::Font::systemFont(17));
    headerTitle_->setTextColor(platform::Color::whiteColor());
    headerTitle_->setTextAlignment(platform::TextAlignment::Center);
    headerTitle_->setBackgroundColor(platform::Color::clearColor());
    addSubview(headerTitle_);
}

// An empty text still unhides the button; there is no way back to hidden here.
void VoipTopSectionHeaderBar::setButtonText(const std::string& text) {
    headerButton_->setTitle(text, platform::ControlState::Normal);
    headerButton_->setHidden(false);
}
