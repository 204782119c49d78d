/*
 * Lays out a centred column that explains how to allow address-book access, and opens the system
 * settings from its button. The wording, the picture and the settings address all depend on one
 * test, whether the system is version 8 or later, so they stay in step. The factory creates the
 * view and then builds its children; a skin change afterwards recolours the detail lines and loads
 * the picture again through the same routine that the build uses.
 */
#include "app/contactlist/ui/ContactNoPermissionView.h"

#include <cstdlib>

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

// Compares as a number, because as text "10.3" would sort before "8". Parsing stops at the second
// dot, so "7.1.2" reads as 7.1, and a text without a leading number reads as 0 and counts as
// before 8.
bool eightOrLater() { return std::atof(platform::Device::systemVersion().c_str()) >= 8; }

const char* pictureName() {
    return eightOrLater() ? "contacts_authority_guide_ios8@2x.png" : "contacts_authority_guide_ios7@2x.png";
}

platform::Font lightFont(double size) {
    // The system font of the same size stands in when the named font is not available.
    return platform::Font::fontWithName("Helvetica-Light", size).value_or(platform::Font::systemFont(size));
}

platform::Color detailColor() {
    return ZVDialerResourceManager::getColorForStyle("defaultCellDetailText_color")
        .value_or(platform::Color::grayColor());
}

}  // namespace

std::shared_ptr<ContactNoPermissionView> ContactNoPermissionView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<ContactNoPermissionView>(frame);
    // Building is a separate step after construction because it calls shared_from_this, which
    // needs a shared_ptr that already owns the view.
    view->build();
    return view;
}

std::string ContactNoPermissionView::settingsURL() { return eightOrLater() ? "app-settings:" : "prefs:root=Privacy"; }

void ContactNoPermissionView::build() {
    const double w = screenWidth(), h = frame().size.height;
    const double m = screenHeight() < 500 ? 25 : 40;
    const bool eight = eightOrLater();
    double y = (h - (270 + 2 * m)) / 2;

    title_ = std::make_shared<platform::Label>(platform::Rect{0, y, w, 24});
    title_->setText(std::string("无法显示联系人"));
    title_->setBackgroundColor(platform::Color::clearColor());
    title_->setTextAlignment(platform::TextAlignment::Center);
    title_->setFont(lightFont(22));
    title_->setTextColor(
        ZVDialerResourceManager::getColorForStyle("zv_color_blue_500").value_or(platform::Color::fromRGB(0x2196F3)));
    addSubview(title_);
    y += 24 + 14;

    // The lambda captures y by reference, so each label lands at the value y has when it is
    // called. The steps that advance y must stay between the calls.
    auto line = [&](const char* text) {
        auto label = std::make_shared<platform::Label>(platform::Rect{0, y, w, 16});
        label->setText(std::string(text));
        label->setBackgroundColor(platform::Color::clearColor());
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setFont(lightFont(14));
        label->setTextColor(detailColor());
        addSubview(label);
        return label;
    };
    second_ = line(eight ? "前往「设置-Zuvi电话」中" : "前往「设置-隐私-通讯录」中");
    y += 16 + 4;
    third_ = line(eight ? "允许访问您的通讯录" : "允许「Zuvi电话」访问您的通讯录");
    y += 16 + m;

    // The picture view starts with no width; loadPicture sets its x and width and keeps the y
    // given here, so the view must exist before that call.
    image_ = std::make_shared<platform::ImageView>(platform::Rect{w / 2, y, 0, 150});
    loadPicture();
    addSubview(image_);
    y += 150 + m;

    button_ = std::make_shared<platform::Button>(platform::Rect{(w - 230) / 2, y, 230, 46});
    button_->setClipsToBounds(true);
    button_->setCornerRadius(3);
    button_->titleLabel()->setFont(lightFont(16));
    auto& skins = ZVDialerResourceManager::sharedManager();
    button_->setBackgroundImage(skins.getResourceByStyle("voip_normalCall_button_normal_bg_image").image,
                                platform::ControlState::Normal);
    button_->setBackgroundImage(skins.getResourceByStyle("voip_normalCall_button_onClick_bg_image").image,
                                platform::ControlState::Highlighted);
    button_->setTitle(std::string("立即设置"), platform::ControlState::Normal);
    button_->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
    // The view owns the button and the button owns this action, so a strong pointer here would
    // form a cycle and keep the view alive for good.
    std::weak_ptr<ContactNoPermissionView> weak = std::static_pointer_cast<ContactNoPermissionView>(shared_from_this());
    button_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto view = weak.lock()) view->onSetButtonPressed();
        },
        platform::ControlEvents::TouchUpInside);
    addSubview(button_);
}

void ContactNoPermissionView::loadPicture() {
    auto picture = ZVDialerResourceManager::getImage(pictureName());
    image_->setImage(picture);
    // A missing picture (no size) takes no width; the button keeps its place below it.
    const auto size = picture ? picture->size() : platform::Size{};
    // The height is fixed at 150 and the width follows the picture's proportions: a picture of 460
    // by 300 becomes 230 wide and, on a 320-point screen, starts at x 45. The test on the height
    // also prevents a division by zero.
    const double width = size.height > 0 ? size.width / size.height * 150 : 0;
    auto f = image_->frame();
    image_->setFrame({(screenWidth() - width) / 2, f.origin.y, width, 150});
}

void ContactNoPermissionView::onSetButtonPressed() {
    platform::Application::sharedApplication().openURL(settingsURL());
}

// The style name is not used, since the colours and the picture are fetched from the skin manager
// by their own names. The labels must already have been built.
bool ContactNoPermissionView::selfSkinChange(const std::string&) {
    second_->setTextColor(detailColor());
    third_->setTextColor(detailColor());
    loadPicture();
    return true;
}
