/*
 * Builds the hint for an empty list, a centred line of text above a button, with colours taken
 * from the resource manager.
 */
#include "app/contactlist/FavoriteNopersonHintView.h"

#include "app/uikit/controls/ZVUIButton.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"

// The subviews are made here and not in the constructor; a view constructed directly has a null
// label and button.
std::shared_ptr<FavoriteNopersonHintView> FavoriteNopersonHintView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<FavoriteNopersonHintView>(frame);
    view->build();
    return view;
}

void FavoriteNopersonHintView::build() {
    // Positions come from the width at build time. A width of 320 gives a label 280 wide and a
    // button starting at (320 - 160) / 2 = 80.
    const double w = frame().size.width;
    setBackgroundColor(platform::Color::clearColor());
    label_ = std::make_shared<platform::Label>(platform::Rect{20, 40, w - 40, 40});
    label_->setText(platform::L("No contacts here yet"));
    label_->setTextAlignment(platform::TextAlignment::Center);
    label_->setFont(platform::Font::systemFont(15));
    label_->setBackgroundColor(platform::Color::clearColor());
    label_->setTextColor(
        ZVDialerResourceManager::sharedManager().getUIColorFromNumberString("defaultCellDetailText_color"));
    addSubview(label_);
    auto button = std::make_shared<ZVUIButton>(platform::Rect{(w - 160) / 2, 100, 160, 40});
    button->setBackgroundColor(
        ZVDialerResourceManager::sharedManager().getUIColorFromNumberString("defaultHeaderBackground_color"));
    button->setCornerRadius(4);
    button_ = button;
    addSubview(button_);
}
