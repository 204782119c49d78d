/*
 * Builds a tile from a picture with a label over it and dresses both from a skin style. The style
 * name and the selected flag are remembered, so setSelected can run selfSkinChange again without
 * the caller naming the style.
 */
#include "app/contactlist/ui/GroupImageView.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<GroupImageView> GroupImageView::initWithFrameIsUngrouped(const platform::Rect& frame, bool) {
    auto tile = std::make_shared<GroupImageView>(frame);
    const double w = frame.size.width, h = frame.size.height;
    tile->setBackgroundColor(platform::Color::clearColor());
    tile->imageView_ = std::make_shared<platform::ImageView>(platform::Rect{0, 0, w, h});
    // Inset by 10 on each side: a tile of 100 by 60 gets a label of 80 by 40.
    tile->nameLabel_ = std::make_shared<platform::Label>(platform::Rect{10, 10, w - 20, h - 20});
    tile->nameLabel_->setFont(platform::Font::systemFont(13));
    tile->nameLabel_->setLineBreakMode(platform::LineBreakMode::TruncatingTail);
    // Zero means no line limit, so a long name wraps and is cut at its tail only when the height
    // runs out.
    tile->nameLabel_->setNumberOfLines(0);
    tile->nameLabel_->setBackgroundColor(platform::Color::clearColor());
    tile->nameLabel_->setTextAlignment(platform::TextAlignment::Center);
    tile->addSubview(tile->imageView_);
    tile->addSubview(tile->nameLabel_);
    return tile;
}

void GroupImageView::setGropupName(const std::string& name) { nameLabel_->setText(name); }

void GroupImageView::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    selfSkinChange(style_);
}

bool GroupImageView::selfSkinChange(const std::string& style) {
    style_ = style;
    auto& skin = ZVDialerResourceManager::sharedManager();
    // An unknown style gives an empty dictionary, so the lookups below find nothing.
    const auto dict = skin.getPropertyDicByStyle(style).value_or(platform::Value::Dictionary{});
    const auto text = ZVDialerResourceManager::styleString(dict, selected_ ? "textColor_pressed" : "textColor");
    const auto image =
        ZVDialerResourceManager::styleString(dict, selected_ ? "backgoundImagePressed" : "backgoundImage");
    nameLabel_->setTextColor(skin.getUIColorFromNumberString(text));
    // Without an image name the picture is cleared, so the previous state's background does not
    // linger.
    imageView_->setImage(image ? skin.getImageByName(*image) : nullptr);
    setNeedsDisplay();
    return true;
}
