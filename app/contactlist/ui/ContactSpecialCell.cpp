/*
 * Lays out one table row and keeps it in step with its entry, the skin and the user's touches.
 * initWithStyle makes the cell, has build() create the subviews, stores the delegate and hands the
 * entry to setData, which later calls can repeat to refill the same subviews. Colours that depend
 * on the row's style come separately, through selfSkinChange. Touch handling rests on one flag,
 * moved_: a move sets it, and the end of the touch either consumes it or reports type_ to the
 * delegate.
 */
#include "app/contactlist/ui/ContactSpecialCell.h"

#include <algorithm>

#include "app/contacts/ContactSpecialInfo.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::Color;
using platform::Font;
using platform::Rect;

namespace {

// Falls back to the system font of the same size when the named font can't be had, so callers get
// a usable font either way.
Font light(double size) { return Font::fontWithName("Helvetica-Light", size).value_or(Font::systemFont(size)); }

std::optional<Color> styleColor(const char* name) { return ZVDialerResourceManager::getColorForStyle(name); }

}  // namespace

std::shared_ptr<ContactSpecialCell> ContactSpecialCell::initWithStyle(
    platform::TableViewCellStyle style, const std::optional<std::string>& reuseIdentifier,
    std::weak_ptr<ContactSpecialCellDelegate> delegate, const std::shared_ptr<ContactSpecialInfo>& info) {
    auto cell = std::make_shared<ContactSpecialCell>(style, reuseIdentifier);
    // build() has to precede setData(), which uses the labels and the badge without null checks; a
    // cell made by the constructor alone has none of them.
    cell->build();
    cell->delegate_ = std::move(delegate);
    cell->setData(info);
    return cell;
}

void ContactSpecialCell::build() {
    setBackgroundColor(Color::clearColor());
    const double h = screenHeight();
    // The left inset grows with the screen height: 568 gives 9, 667 gives 11 and 736 gives 13.
    const double m = h < 600 ? 9 : (h <= 700 ? 11 : 13);
    imageView_ = std::make_shared<platform::ImageView>(Rect{m, 8, 40, 40});
    const auto picture = ZVDialerResourceManager::sharedManager().getResourceByStyle("contact_special_cell_blue_image");
    if (picture.image)
        imageView_->setImage(picture.image);
    else
        imageView_->setBackgroundColor(picture.color.value_or(Color::clearColor()));
    // A radius of 20 is half the 40-point side, which makes the picture round; clipping is what
    // cuts the image's corners off.
    imageView_->setClipsToBounds(true);
    imageView_->setCornerRadius(20);
    contentView()->addSubview(imageView_);

    imageLabel_ = std::make_shared<platform::Label>(Rect{0, 0, 40, 40});
    imageLabel_->setFont(Font::fontWithName("iPhoneIcon3", 24).value_or(Font::systemFont(24)));
    imageLabel_->setBackgroundColor(Color::clearColor());
    imageLabel_->setClipsToBounds(true);
    imageLabel_->setCornerRadius(20);
    imageLabel_->setTextAlignment(platform::TextAlignment::Center);
    imageLabel_->setText("I");  // the product users' glyph
    imageLabel_->setTextColor(styleColor("contact_special_cell_icon_color").value_or(Color::whiteColor()));
    // The icon is a child of the picture, so its frame starts at 0, 0 and it moves and hides with
    // the picture.
    imageView_->addSubview(imageLabel_);

    mainLabel_ = std::make_shared<platform::Label>(Rect{62, systemMajorVersion() < 8 ? 9.0 : 12.0, 100, 20});
    mainLabel_->setFont(light(14));
    contentView()->addSubview(mainLabel_);
    subLabel_ = std::make_shared<platform::Label>(Rect{62, 30, 200, 20});
    subLabel_->setBackgroundColor(Color::clearColor());
    subLabel_->setFont(light(12));
    contentView()->addSubview(subLabel_);

    // Placed from the right edge: on a 320-point screen the badge spans x 280 to 296. Half its
    // side as the radius makes it a circle.
    numberImageView_ = std::make_shared<platform::ImageView>(Rect{screenWidth() - 40, 20, 16, 16});
    numberImageView_->setClipsToBounds(true);
    numberImageView_->setCornerRadius(8);
    numberImageView_->setImage(
        FunctionUtility::imageWithColor(styleColor("zv_color_red_500").value_or(Color::redColor())));
    // Hidden until setData brings a count other than 0.
    numberImageView_->setHidden(true);
    contentView()->addSubview(numberImageView_);
    numberLabel_ = std::make_shared<platform::Label>(Rect{0, 0, 16, 16});
    numberLabel_->setTextColor(Color::whiteColor());
    numberLabel_->setBackgroundColor(Color::clearColor());
    numberLabel_->setTextAlignment(platform::TextAlignment::Center);
    numberLabel_->setFont(light(12));
    numberImageView_->addSubview(numberLabel_);
}

void ContactSpecialCell::setData(const std::shared_ptr<ContactSpecialInfo>& info) {
    // The count text is left alone as well, but it can't be seen because its parent, the badge, is
    // hidden.
    if (!info) {
        type_ = 0;
        numberImageView_->setHidden(true);
        return;
    }
    type_ = info->type;
    mainLabel_->setText(info->mainTitle);
    subLabel_->setText(info->subTitle);
    const std::string count = std::to_string(std::min(info->number, 999));
    numberLabel_->setText(count);
    // Two or three digits need the smaller font to fit the 16-point circle: "7" gets size 12,
    // while "42" and a capped 1500, shown as "999", get size 10.
    numberLabel_->setFont(light(count.size() < 2 ? 12 : 10));
    numberImageView_->setHidden(info->number == 0);
}

bool ContactSpecialCell::selfSkinChange(const std::string& style) {
    auto& skin = ZVDialerResourceManager::sharedManager();
    // An unknown style is treated as an empty dictionary, so the lookups below still run. The two
    // text colours come from this dictionary, the backgrounds from skin-wide styles that don't
    // depend on the argument.
    const auto dict = skin.getPropertyDicByStyle(style).value_or(platform::Value::Dictionary{});
    mainLabel_->setTextColor(
        skin.getUIColorFromNumberString(ZVDialerResourceManager::styleString(dict, "titleLabel_textColor")));
    mainLabel_->setBackgroundColor(Color::clearColor());
    subLabel_->setTextColor(
        skin.getUIColorFromNumberString(ZVDialerResourceManager::styleString(dict, "subtitleLabel_textColor")));
    subLabel_->setBackgroundColor(Color::clearColor());
    auto selected = std::make_shared<platform::View>(frame());
    selected->setBackgroundColor(styleColor("defaultCellSelected_color").value_or(Color::clearColor()));
    setSelectedBackgroundView(selected);
    contentView()->setBackgroundColor(styleColor("defaultCellBackground_color").value_or(Color::whiteColor()));
    return true;
}

void ContactSpecialCell::touchesMoved(const platform::TouchList& touches, const platform::Event& event) {
    // There is no distance threshold: a single move event is enough to stop the touch from
    // counting as a tap.
    moved_ = true;
    platform::TableViewCell::touchesMoved(touches, event);
}

void ContactSpecialCell::touchesEnded(const platform::TouchList& touches, const platform::Event& event) {
    // The delegate's callback may drop the last other reference to this cell; this one keeps it
    // alive for the base class call at the end.
    auto keep = shared_from_this();
    // A moved touch is used up here: it clears the flag for the next touch and reports nothing.
    if (moved_)
        moved_ = false;
    else if (auto d = delegate_.lock())
        d->onButtonPressed(type_);
    platform::TableViewCell::touchesEnded(touches, event);
}

void ContactSpecialCell::touchesCancelled(const platform::TouchList& touches, const platform::Event& event) {
    moved_ = false;
    platform::TableViewCell::touchesCancelled(touches, event);
}
