/*
 * Builds table rows in a plain or a grouped look and fills them with texts and icons. The static
 * initialisers pass through make or makeGrouped, which construct the cell and then run setUp or
 * setUpGrouped on it. Only the plain path creates bl_, so the methods that touch the line test it
 * first. Rows with an icon go through addCutomTextLabelWithText, which finds its two views again
 * by tag, while centred rows write to the cell's own textLabel. Colours are looked up when a
 * set-up or fill runs and are stored in the views from then on.
 */
#include "app/uikit/rows/FennickTableViewCell.h"

#include "app/uikit/rows/RoundedCellBackGroundView.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::Color;
using platform::Rect;

namespace {
ZVDialerResourceManager& resources() { return ZVDialerResourceManager::sharedManager(); }
}  // namespace

FennickTableViewCell::FennickTableViewCell(platform::TableViewCellStyle style,
                                           std::optional<std::string> reuseIdentifier)
    : platform::TableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<FennickTableViewCell> FennickTableViewCell::initWithStyle(
    platform::TableViewCellStyle style, const std::optional<std::string>& reuseIdentifier,
    bool useDefaultSelectedBackgroundColor) {
    return make<FennickTableViewCell>(style, reuseIdentifier, useDefaultSelectedBackgroundColor);
}

std::shared_ptr<FennickTableViewCell> FennickTableViewCell::initWithStyleCellPosition(
    platform::TableViewCellStyle style, const std::optional<std::string>& reuseIdentifier, int position) {
    return makeGrouped<FennickTableViewCell>(style, reuseIdentifier, position);
}

void FennickTableViewCell::setUp(bool useDefaultSelectedBackgroundColor) {
    auto selected = std::make_shared<platform::View>(frame());
    // Both branches use the same key; the flag only picks which lookup resolves it.
    selected->setBackgroundColor(useDefaultSelectedBackgroundColor
                                     ? resources().getUIColorInDefaultPackageByNumberString("defaultCellSelected_color")
                                     : resources().getUIColorFromNumberString("defaultCellSelected_color"));
    setSelectedBackgroundView(selected);
    setBackgroundColor(Color::clearColor());
    // The line ends at 55.5 + 0.5 = 56, the bottom edge of a row 56 high. The frame is fixed here,
    // with the width taken from the screen and not from the cell.
    bl_ = std::make_shared<platform::Label>(Rect{0, 55.5, screenWidth(), 0.5});
    bl_->setBackgroundColor(resources().getUIColorFromNumberString("baseContactCell_downSeparateLine_color"));
    bl_->setHidden(true);
    addSubview(bl_);
}

// Does not call setUp, so a subclass's setUp override does not run for a grouped cell and bl_
// stays null. The position goes to the highlight view only; cellPosition_ keeps its default 0
// until setCellPosition is called.
void FennickTableViewCell::setUpGrouped(int position) {
    setBackgroundColor(resources().getUIColorFromNumberString("generalSettingCell_Background_color"));
    auto selected = std::make_shared<RoundedCellBackGroundView>(frame());
    selected->setFillColor(resources().getUIColorFromNumberString("generalSettingCell_Background_ht_color"));
    selected->setBorderColor(resources().getUIColorFromNumberString("defaultUITableViewSeperator_color"));
    selected->setPosition(position);
    setSelectedBackgroundView(selected);
}

void FennickTableViewCell::refreshSeparateLineColor(const Color& color) {
    if (bl_) bl_->setBackgroundColor(color);
}

void FennickTableViewCell::setBottomlineIfHidden(bool hidden) {
    if (bl_) bl_->setHidden(hidden);
}

void FennickTableViewCell::onShowSmsCell() {
    addCutomTextLabelWithText(platform::L("Send message"),
                              resources().getImageByName("dailer_item_send_message@2x.png"), std::nullopt);
}

void FennickTableViewCell::onShowAddContact() {
    addCutomTextLabelWithText(platform::L("Create new contact"),
                              resources().getImageByName("dailer_item_add_contact@2x.png"), std::nullopt);
}

void FennickTableViewCell::onShowAddToExistingContact() {
    addCutomTextLabelWithText(platform::L("Add to existing contact"),
                              resources().getImageByName("dailer_item_add_contact@2x.png"), std::nullopt);
}

void FennickTableViewCell::addCutomTextLabelWithText(const std::string& text,
                                                     const std::shared_ptr<platform::Image>& image,
                                                     const std::optional<Color>& textColor) {
    // The cast makes a tagged view of another type count as absent, in which case a new label is
    // made.
    auto label = std::dynamic_pointer_cast<platform::Label>(viewWithTag(kCustomTextLabelTag));
    if (!label) {
        Rect f = frame();
        // Sized once, from the frame the cell has on its first fill: a 320 by 56 cell gives a
        // label at (64, 10) of 256 by 46. The left 64 points are kept for the icon.
        label = std::make_shared<platform::Label>(Rect{64, 10, f.size.width - 64, f.size.height - 10});
        label->setTag(kCustomTextLabelTag);
        label->setBackgroundColor(Color::clearColor());
        label->setFont(platform::Font::systemFont(16));
        label->setTextAlignment(platform::TextAlignment::Left);
        addSubview(label);
    }
    label->setText(text);
    // Set on every call, so that a reused label does not keep the colour of an earlier fill.
    label->setTextColor(textColor ? *textColor : resources().getUIColorFromNumberString("defaultCellMainText_color"));
    // An existing icon only changes its image and keeps the frame computed from the first one.
    if (auto icon = std::dynamic_pointer_cast<platform::ImageView>(viewWithTag(kCustomIconTag))) {
        icon->setImage(image);
        return;
    }
    auto icon = std::make_shared<platform::ImageView>(image);
    icon->setTag(kCustomIconTag);
    // A null image gives an empty frame instead of being dereferenced.
    platform::Size size = image ? image->size() : platform::Size{0, 0};
    icon->setFrame({12, 8, size.width, size.height});
    addSubview(icon);
}

// Sets all four properties on each call, so the result does not depend on what textLabel showed
// before.
void FennickTableViewCell::showCentredText(const std::string& text, const Color& color) {
    textLabel()->setText(text);
    textLabel()->setFont(platform::Font::systemFont(16));
    textLabel()->setTextAlignment(platform::TextAlignment::Center);
    textLabel()->setTextColor(color);
}

void FennickTableViewCell::onShowString(const std::string& text) {
    showCentredText(text, resources().getUIColorFromNumberString("defaultCellMainText_color"));
}

void FennickTableViewCell::onShowAddShop() {
    showCentredText(platform::L("What are you looking for?"),
                    resources().getUIColorFromNumberString("addShopCellText_color"));
}
