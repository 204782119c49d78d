/*
 * Builds a header bar with a centred title, a back button and two right-hand buttons that stay
 * hidden until they are given a text. Construction takes two steps, because build hands out
 * shared_from_this and so can only run once a shared_ptr owns the bar. A tap runs the button's
 * closure, which calls a member of the bar, which in turn passes the call to the delegate if one
 * is still alive.
 */
#include "app/account/topsection/VoipTopSectionHeaderBar.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

constexpr const char* kIconFont = "iPhoneIcon3";

// Without the icon font the glyph codes "J" and "a" would appear as ordinary letters, at the same
// size.
platform::Font iconFont(double size) {
    return platform::Font::fontWithName(kIconFont, size).value_or(platform::Font::systemFont(size));
}

}  // namespace

std::shared_ptr<VoipTopSectionHeaderBar> VoipTopSectionHeaderBar::initWithFrame(const platform::Rect& frame) {
    auto bar = std::make_shared<VoipTopSectionHeaderBar>(frame);
    bar->build();
    return bar;
}

void VoipTopSectionHeaderBar::build() {
    // The status bar style belongs to the application, so building a bar changes it beyond this
    // view.
    platform::Application::sharedApplication().setStatusBarStyle(platform::StatusBarStyle::LightContent);
    setBackgroundColor(platform::Color::clearColor());
    const double top = headerBarTopOffset();
    const double w = frame().size.width;
    const double s = screenWidth();

    // Equal margins of 60 keep the title centred and clear of the back button, which ends at x 50.
    // A bar 375 wide gives a title from 60 to 315.
    headerTitle_ = std::make_shared<platform::Label>(platform::Rect{60, top, w - 120, 45});
    headerTitle_->setTextColor(platform::Color::whiteColor());
    headerTitle_->setFont(platform::Font::systemFont(20));
    headerTitle_->setTextAlignment(platform::TextAlignment::Center);
    headerTitle_->setBackgroundColor(platform::Color::clearColor());
    headerTitle_->setText(platform::Localization::localizedString("voip_free_phone", ""));
    addSubview(headerTitle_);

    std::weak_ptr<VoipTopSectionHeaderBar> weak = std::static_pointer_cast<VoipTopSectionHeaderBar>(shared_from_this());
    // The inner closure copies weak and action because it outlives build. A strong pointer there
    // would form a cycle, as the bar owns the button and the button owns the closure.
    auto bind = [&](platform::Button& button, void (VoipTopSectionHeaderBar::*action)()) {
        button.addTarget(
            shared_from_this(),
            [weak, action](platform::Control&, const platform::Event*) {
                if (auto self = weak.lock()) (self.get()->*action)();
            },
            platform::ControlEvents::TouchUpInside);
    };

    // The header button lowers itself below the status bar.
    backButton_ = ZVHeaderButton::initLeftBtnWithFrame({5, 0, 45, 45});
    // The arrow at its own size, centred in the button (stretched it would fill it).
    backButton_->setImage(ZVDialerResourceManager::sharedManager().getImageByName("white_navigation_back_icon@2x.png"),
                          platform::ControlState::Normal);
    bind(*backButton_, &VoipTopSectionHeaderBar::gotoBack);
    addSubview(backButton_);

    // Runs once per right-hand button, during build only, so capturing locals by reference is
    // fine. On a screen 375 wide the buttons start at x 325 and 275.
    auto rightButton = [&](double x, const char* glyph, void (VoipTopSectionHeaderBar::*action)()) {
        auto button = std::make_shared<platform::Button>(platform::Rect{x, top, 50, 45});
        button->setHidden(true);
        button->setTitle(std::string(glyph), platform::ControlState::Normal);
        button->titleLabel()->setFont(iconFont(24));
        button->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
        bind(*button, action);
        addSubview(button);
        return button;
    };
    // The title is centred in the bar's width; the right buttons are placed from the screen's.
    headerButton_ = rightButton(s - 50, "J", &VoipTopSectionHeaderBar::headerButtonAction);
    headerButton2_ = rightButton(s - 100, "a", &VoipTopSectionHeaderBar::headerButtonAction2);
}

// Giving a text is what reveals the button, even when the text is empty. The font stays the icon
// font from build, so the text is drawn with that font.
void VoipTopSectionHeaderBar::setButtonText(const std::string& text) {
    headerButton_->setHidden(false);
    headerButton_->setTitle(text, platform::ControlState::Normal);
}

void VoipTopSectionHeaderBar::setButton2Text(const std::string& text) {
    headerButton2_->setHidden(false);
    headerButton2_->setTitle(text, platform::ControlState::Normal);
}

void VoipTopSectionHeaderBar::gotoBack() {
    if (auto d = delegate_.lock()) d->gotoBack();
}

void VoipTopSectionHeaderBar::headerButtonAction() {
    if (auto d = delegate_.lock()) d->headerButtonAction();
}

void VoipTopSectionHeaderBar::headerButtonAction2() {
    if (auto d = delegate_.lock()) d->headerButtonAction2();
}
