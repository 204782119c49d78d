/*
 * Lays out one fixed page from top to bottom: three labels, each as tall as its measured text,
 * then a button across the width between the margins. A running y position links them, so the
 * order of the calls is the order on the page. Building the view also saves the application's
 * status-bar style and sets the default one. Both ways out put the saved style back before they
 * pop, the button to the root page and the back action by one page.
 */
#include "app/account/ui/login/LoginGuideViewController.h"

#include <algorithm>

#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMeasurer.h"

namespace {

constexpr const char* kBody =
    "1.用免费电话打国内任意电话，对方不安装也可以打，仅消耗免费电话时长，不扣手机话费\n\n"
    "2.Zuvi好友间通话，不扣时长，永久免费\n\n"
    "3.每日启动赠送免费时长，每月可得400分钟\n\n"
    "4.直接输入号码，拨号后选择“免费电话”即可";

// A style name without a colour gives black, so text and button always have a colour to draw with.
platform::Color palette(const char* name) {
    return ZVDialerResourceManager::getColorForStyle(name).value_or(platform::Color::blackColor());
}

}  // namespace

LoginGuideViewController::LoginGuideViewController() { setHeaderTitle("免费电话新手指南"); }

void LoginGuideViewController::loadView() {
    FennickViewController::loadView();
    const double w = screenWidth();
    // Font sizes are given for a screen 360 points wide.
    const double scale = w / 360.0;
    // Only the font sizes follow the screen width; margins and gaps are fixed points. On a screen
    // 320 wide the scale is 320 / 360 = 0.89, so the 22-point greeting is set at about 19.6.
    const double margin = 20;
    double y = headerBarHeight() + 24;
    // Captures y by reference and moves it on, so each call places its label under the one before.
    // The label starts with height 0 because its height is known only after measuring.
    auto label = [&](const std::string& text, const platform::Font& font, const char* colour) {
        auto l = std::make_shared<platform::Label>(platform::Rect{margin, y, w - 2 * margin, 0});
        l->setText(text);
        l->setFont(font);
        l->setTextColor(palette(colour));
        l->setBackgroundColor(platform::Color::clearColor());
        l->setNumberOfLines(0);
        // The measuring style must carry the same font and width as the label, or the height would
        // not fit the wrapped text.
        platform::TextStyle style;
        style.font = font;
        const double h = platform::TextMeasurer::shared().sizeOfText(text, style, w - 2 * margin).height;
        // The frame gets 2 points more than the measured height, while y moves on by the height
        // plus 16, which leaves 14 points between two frames.
        l->setFrame({margin, y, w - 2 * margin, h + 2});
        y += h + 16;
        view()->addSubview(l);
        return l;
    };
    label("恭喜您注册成功！", platform::Font::systemFont(22 * scale), "zv_color_green_600");
    label("新手必读", platform::Font::boldSystemFont(19 * scale), "zv_color_grey_800");
    bodyLabel_ = label(kBody, platform::Font::systemFont(16 * scale), "zv_color_grey_600");

    button_ = std::make_shared<platform::Button>(platform::Rect{margin, y + 8, w - 2 * margin, 44});
    button_->setTitle(std::string("去打一通免费电话"), platform::ControlState::Normal);
    button_->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
    button_->setBackgroundImage(FunctionUtility::imageWithColor(palette("zv_color_green_500")),
                                platform::ControlState::Normal);
    button_->setBackgroundImage(FunctionUtility::imageWithColor(palette("zv_color_green_700")),
                                platform::ControlState::Highlighted);
    button_->setCornerRadius(4);
    // The background images are plain rectangles, so without clipping their corners would cover
    // the rounded ones.
    button_->setClipsToBounds(true);
    // The page owns the button, so the action holds the page weakly; a strong pointer there would
    // keep the page alive through its own button.
    std::weak_ptr<LoginGuideViewController> weak =
        std::static_pointer_cast<LoginGuideViewController>(shared_from_this());
    button_->addTarget(
        shared_from_this(),
        [weak](platform::Control&, const platform::Event*) {
            if (auto page = weak.lock()) page->onButtonPressed();
        },
        platform::ControlEvents::TouchUpInside);
    view()->addSubview(button_);

    auto& app = platform::Application::sharedApplication();
    // The old style has to be read before the next line overwrites it, and it is the one in force
    // when the view is built, not when the page is made.
    originStyle_ = app.statusBarStyle();
    app.setStatusBarStyle(platform::StatusBarStyle::Default);
}

void LoginGuideViewController::onButtonPressed() {
    platform::Application::sharedApplication().setStatusBarStyle(originStyle_);
    if (auto navigation = navigationController()) navigation->popToRootViewController(true);
}

void LoginGuideViewController::gotoBack() {
    platform::Application::sharedApplication().setStatusBarStyle(originStyle_);
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
