/*
 * Builds a transparent header from PageHeader's parts and passes its taps on. build describes the
 * title, back arrow and two buttons, lets PageHeader::fill create them in this view and keeps the
 * returned views for later changes. A tap runs a closure that locks the bar, calls its method and
 * from there the delegate, if that still exists. The two right-hand buttons stay hidden until they
 * get a text.
 */
#include "app/account/ui/topsection/VoipTopSectionHeaderBar.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/PageHeader.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

constexpr const char* kIconFont = "iPhoneIcon3";

}  // namespace

std::shared_ptr<VoipTopSectionHeaderBar> VoipTopSectionHeaderBar::initWithFrame(const platform::Rect& frame) {
    // build runs after make_shared because it calls shared_from_this, which needs an owning
    // shared_ptr and so cannot work in the constructor.
    auto bar = std::make_shared<VoipTopSectionHeaderBar>(frame);
    bar->build();
    return bar;
}

void VoipTopSectionHeaderBar::build() {
    // This changes the application's status bar as soon as the bar is built, not when it is shown.
    platform::Application::sharedApplication().setStatusBarStyle(platform::StatusBarStyle::LightContent);
    setBackgroundColor(platform::Color::clearColor());
    const double top = headerBarTopOffset();
    const double w = frame().size.width;
    const double s = screenWidth();

    std::weak_ptr<VoipTopSectionHeaderBar> weak = std::static_pointer_cast<VoipTopSectionHeaderBar>(shared_from_this());
    // Turns a member function into a tap handler. The weak pointer avoids a cycle in which the bar
    // holds its button, the button its handler and the handler the bar; once the bar is gone the
    // handler does nothing.
    auto call = [weak](void (VoipTopSectionHeaderBar::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) (self.get()->*action)();
        };
    };
    // The light header: a white title centred in the bar's width, the white back arrow, and
    // two icon-font buttons on the right, placed from the screen's width, hidden until given
    // a title.
    PageHeaderParts parts;
    parts.light = true;
    parts.title = platform::Localization::localizedString("voip_free_phone", "");
    // Leaves 60 points free on both sides: in a 320-point bar the title spans 60 to 260.
    parts.titleFrame = platform::Rect{60, top, w - 120, 45};
    parts.titleFontSize = 20;
    parts.backFrame = {5, 0, 45, 45};
    parts.onBack = call(&VoipTopSectionHeaderBar::gotoBack);
    auto iconButton = [&](double x, const char* glyph, void (VoipTopSectionHeaderBar::*action)()) {
        return PageHeaderButton{.frame = {x, 0, 50, 45},
                                .title = glyph,
                                .style = "",
                                .action = call(action),
                                .hidden = true,
                                .fontSize = 24,
                                .fontName = kIconFont,
                                .titleColour = platform::Color::whiteColor()};
    };
    // The order fixes the indices read below: first the outer button, at x 270 on a 320-point
    // screen, then the inner one at 220.
    parts.buttons = {iconButton(s - 50, "J", &VoipTopSectionHeaderBar::headerButtonAction),
                     iconButton(s - 100, "a", &VoipTopSectionHeaderBar::headerButtonAction2)};
    auto views = PageHeader::fill(*this, SkinHost(this), parts);
    headerTitle_ = views.title;
    backButton_ = views.back;
    headerButton_ = views.buttons.at(0);
    headerButton2_ = views.buttons.at(1);
}

// Needs a bar made by initWithFrame; one made with the constructor alone has no button yet.
void VoipTopSectionHeaderBar::setButtonText(const std::string& text) {
    headerButton_->setHidden(false);
    headerButton_->setTitle(text, platform::ControlState::Normal);
}

void VoipTopSectionHeaderBar::setButton2Text(const std::string& text) {
    headerButton2_->setHidden(false);
    headerButton2_->setTitle(text, platform::ControlState::Normal);
}

void VoipTopSectionHeaderBar::gotoBack() {
    // The locked pointer keeps the delegate alive until its gotoBack returns, even if that call
    // drops the last other owner.
    if (auto d = delegate_.lock()) d->gotoBack();
}

void VoipTopSectionHeaderBar::headerButtonAction() {
    if (auto d = delegate_.lock()) d->headerButtonAction();
}

void VoipTopSectionHeaderBar::headerButtonAction2() {
    if (auto d = delegate_.lock()) d->headerButtonAction2();
}
