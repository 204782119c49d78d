/*
 * Builds a picture and a button at positions worked out from the given frame, then recolours them
 * from the current skin. The factory has to run before selfSkinChange, which uses both subviews
 * without a null check.
 */
#include "app/contactlist/ui/FavoriteNopersonHintView.h"

#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/ImageView.h"

// The given frame does not become the view's own; it is passed to build just to place the
// subviews.
std::shared_ptr<FavoriteNopersonHintView> FavoriteNopersonHintView::initWithFrame(const platform::Rect& frame) {
    auto view =
        std::make_shared<FavoriteNopersonHintView>(platform::Rect{0, 0, screenWidth(), heightAdaptedToScreen(365)});
    view->build(frame);
    return view;
}

// The given x and width are unused, as both items are centred on the screen. With y 60, height 200
// and a 320 point screen, the picture is at x 82.5 from y 60 to 220, and the button at x 55 from
// 225 to 260.
void FavoriteNopersonHintView::build(const platform::Rect& given) {
    const double w = screenWidth(), y = given.origin.y, h = given.size.height;
    picture_ = std::make_shared<platform::ImageView>(platform::Rect{(w - 155) / 2, y, 155, 160});
    picture_->setImage(ZVDialerResourceManager::getImage("favourite_none_pic@2x.png"));
    addSubview(picture_);
    button_ = std::make_shared<ZVUIButton>(platform::Rect{w / 2 - 105, y + h - 35, 210, 35});
    addSubview(button_);
}

bool FavoriteNopersonHintView::selfSkinChange(const std::string& style) {
    auto& skin = ZVDialerResourceManager::sharedManager();
    setBackgroundColor(skin.getUIColorFromNumberString("defaultBackground_color"));
    const auto dict = skin.getPropertyDicByStyle(style).value_or(platform::Value::Dictionary{});
    const auto picture = ZVDialerResourceManager::styleString(dict, "hintImage");
    // A style that is unknown or names no hintImage clears the picture, including the one set in
    // build.
    picture_->setImage(picture ? skin.getImageByName(*picture) : nullptr);
    const platform::Size tile = button_->bounds().size;
    button_->setBackgroundImage(FunctionUtility::getImageFromUIColorAndFrame(
                                    skin.getUIColorFromNumberString("AddMemberButtonColor_normal_color"), tile),
                                platform::ControlState::Normal);
    button_->setBackgroundImage(FunctionUtility::getImageFromUIColorAndFrame(
                                    skin.getUIColorFromNumberString("AddMemberButtonColor_pressed_color"), tile),
                                platform::ControlState::Highlighted);
    button_->setTitleColor(skin.getUIColorFromNumberString("defaultText_color"), platform::ControlState::Normal);
    return true;
}
