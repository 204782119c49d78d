#include "app/uikit/controls/CommonHeaderBar.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"

std::shared_ptr<CommonHeaderBar> CommonHeaderBar::initWithFrame(const platform::Rect& frame) {
    auto bar = std::make_shared<CommonHeaderBar>(frame);
    bar->build();
    return bar;
}

std::shared_ptr<CommonHeaderBar> CommonHeaderBar::initWithFrame(const platform::Rect& frame,
                                                                const std::optional<std::string>& title) {
    auto bar = initWithFrame(frame);
    bar->setHeaderTitle(title);
    return bar;
}

void CommonHeaderBar::build() {
    setBackgroundColor(platform::Color::clearColor());
    double w = bounds().size.width;
    headerLabel_ = std::make_shared<platform::Label>(platform::Rect{60, headerBarTopOffset(), w - 120, 45});
    WithSkin::setSkinStyleWithHostForStyle(*headerLabel_, SkinHost(this), std::string("defaultUILabel_style"));
    headerLabel_->setFont(platform::Font::systemFont(19));
    headerLabel_->setTextAlignment(platform::TextAlignment::Center);
    headerLabel_->setBackgroundColor(platform::Color::clearColor());
    headerLabel_->setText(platform::L(kDefaultTitleKey));
    addSubview(headerLabel_);

    leftButton_ = ZVHeaderButton::initLeftBtnWithFrame({5, 0, 45, 45});
    WithSkin::setSkinStyleWithHostForStyle(*leftButton_, SkinHost(this), std::string("default_backButton_style"));
    leftButton_->addAction([this](platform::Control&, const platform::Event*) { leftButtonAction(); },
                           platform::ControlEvents::TouchUpInside);
    addSubview(leftButton_);
}

void CommonHeaderBar::setHeaderTitle(const std::optional<std::string>& title) {
    if (!title || title->empty()) return;
    headerLabel_->setText(*title);
}

void CommonHeaderBar::setLight(bool light) {
    if (light) {
        headerLabel_->setTextColor(platform::Color::whiteColor());
        leftButton_->setImage(ZVDialerResourceManager::getImage("white_navigation_back_icon@2x.png"),
                              platform::ControlState::Normal);
        return;
    }
    WithSkin::setSkinStyleWithHostForStyle(*headerLabel_, SkinHost(this), std::string("defaultUILabel_style"));
    WithSkin::setSkinStyleWithHostForStyle(*leftButton_, SkinHost(this), std::string("default_backButton_style"));
}

void CommonHeaderBar::leftButtonAction() {
    if (auto d = delegate()) d->leftButtonAction();
}
