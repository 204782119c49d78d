/*
 * Builds the table cell of a settings row and refills it on reuse. The factories pick the cell
 * style from the subtitle, set up the accessory and a hidden badge once, and then call fillData
 * for the texts, colours, marker and badge of the row. Whatever depends on the row belongs in
 * fillData, because a reused cell does not go through the set-up again.
 */
#include "app/settings/ui/DefaultSettingCellView.h"

#include <cmath>

#include "app/settings/FeatureTipModel.h"
#include "app/settings/SettingItemModel.h"
#include "app/presentation/ui/HighlightTip.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

using platform::Font;
using platform::Rect;

namespace {

// Missing and empty texts count alike, so the choice of style and the filling of the second line
// agree.
bool present(const std::optional<std::string>& text) { return text && !text->empty(); }

// Measures the localised text, as that is what the label shows. A missing text counts as 0 and so
// loses to the other line.
double textWidth(const std::optional<std::string>& text, double pointSize) {
    if (!text) return 0;
    return platform::TextMeasurer::shared().sizeOfText(platform::L(*text), Font::systemFont(pointSize)).width;
}

}  // namespace

// A marker's image is a subview of the cell and goes with it.
DefaultSettingCellView::~DefaultSettingCellView() = default;

std::shared_ptr<DefaultSettingCellView> DefaultSettingCellView::defaultCellWithDataForPosition(
    const std::shared_ptr<SettingItemModel>& data, int position) {
    return defaultCellWithDataForPositionSelectionStyleAccessoryType(
        data, position, platform::TableViewCellSelectionStyle::Blue, platform::TableViewCellAccessoryType::None);
}

std::shared_ptr<DefaultSettingCellView>
DefaultSettingCellView::defaultCellWithDataForPositionSelectionStyleAccessoryType(
    const std::shared_ptr<SettingItemModel>& data, int position, platform::TableViewCellSelectionStyle selectionStyle,
    platform::TableViewCellAccessoryType accessoryType) {
    // The row is dereferenced here, so the factories need one, whereas fillData accepts null.
    auto cell = makeCell<DefaultSettingCellView>(data, position, styleForData(*data), selectionStyle, accessoryType);
    cell->fillData(data);
    return cell;
}

platform::TableViewCellStyle DefaultSettingCellView::styleForData(const SettingItemModel& data) {
    return present(data.subtitle) ? platform::TableViewCellStyle::Subtitle : platform::TableViewCellStyle::Default;
}

// A web page row at position 1 gives "WebPageSettingItemModel_1". The cell style is not part of
// the identifier, so whoever reuses a cell must compare it separately.
std::string DefaultSettingCellView::reuseIdentifierForDataInPosition(const SettingItemModel& data, int position) {
    return data.className() + "_" + std::to_string(position);
}

// Must run before fillData, since showBadge uses the label made here.
void DefaultSettingCellView::initWithDataForPosition(int position, platform::TableViewCellSelectionStyle selectionStyle,
                                                     platform::TableViewCellAccessoryType accessoryType) {
    setCellPosition(position);
    setSelectionStyle(selectionStyle);
    auto& resources = ZVDialerResourceManager::sharedManager();
    if (accessoryType == platform::TableViewCellAccessoryType::DisclosureIndicator) {
        // The skin's own arrow instead of the platform's.
        auto image = resources.getImageByName("setting_listitem_detail@2x.png");
        // Without the skin image the arrow gets a zero size.
        const platform::Size size = image ? image->size() : platform::Size{0, 0};
        auto arrow = std::make_shared<platform::Button>(Rect{0, 0, size.width, size.height});
        arrow->setImage(image, platform::ControlState::Normal);
        arrow->setImage(image, platform::ControlState::Highlighted);
        arrow->setBackgroundColor(platform::Color::clearColor());
        setAccessoryView(arrow);
    } else {
        setAccessoryType(accessoryType);
    }
    hintLabel_ = std::make_shared<platform::Label>();
    hintLabel_->setTextAlignment(platform::TextAlignment::Center);
    hintLabel_->setTextColor(
        ZVDialerResourceManager::getColorForStyle("zv_color_white").value_or(platform::Color::whiteColor()));
    hintLabel_->setBackgroundColor(
        ZVDialerResourceManager::getColorForStyle("zv_color_red_500").value_or(platform::Color::redColor()));
    // The rounded corners cut the background only when the label clips to its bounds.
    hintLabel_->setClipsToBounds(true);
    hintLabel_->setHidden(true);
    addSubview(hintLabel_);
}

void DefaultSettingCellView::fillData(const std::shared_ptr<SettingItemModel>& data) {
    cellData_ = data;
    // The marker of the previous row goes first, or a reused cell would carry it over to a row
    // that has none.
    if (tip_) {
        tip_->detach();
        tip_.reset();
    }
    if (!data) return;
    if (data->title) textLabel()->setText(platform::L(*data->title));
    // A cell of the Default style has no second label, hence the check before use.
    if (present(data->subtitle) && detailTextLabel()) detailTextLabel()->setText(platform::L(*data->subtitle));
    setUserInteractionEnabled(data->isEnabled);

    auto& resources = ZVDialerResourceManager::sharedManager();
    const auto main = resources.getUIColorFromNumberString("generalSettingCell_MainText_color");
    const auto info = resources.getUIColorFromNumberString("generalSettingCell_infoText_color");
    // A disabled row shows its title in the colour of secondary text. The same colour serves for
    // highlighting, so a press does not change it.
    const auto mainColor = data->isEnabled ? main : info;
    textLabel()->setTextColor(mainColor);
    textLabel()->setHighlightedTextColor(mainColor);
    if (detailTextLabel()) {
        detailTextLabel()->setTextColor(info);
        detailTextLabel()->setHighlightedTextColor(info);
    }

    if (data->featureTip && data->featureTip->showTip) {
        tip_ = std::make_shared<UserSettingHighlightTip>(data->featureTip->tipKey, data->featureTip->expectedValue);
        // Placed 60 points from the right edge: in a cell 320 points wide it starts at x 260.
        tip_->attachToViewAtPosition(*this, {bounds().size.width - 60, 0});
    }
    showBadge();
}

void DefaultSettingCellView::showBadge() {
    const auto& data = *cellData_;
    // The wider line decides, so the badge clears both. Widths are taken at 20 and 11 points and
    // not from the labels' fonts; 90.6 and 120.3 give 120.
    const double w = std::floor(std::max(textWidth(data.title, 20), textWidth(data.subtitle, 11)));
    const double h = bounds().size.height;
    auto& badge = *hintLabel_;
    switch (data.hintType) {
    case 1:
        // A 10-point square with radius 5 makes a dot; a width of 120 puts it at x 135.
        badge.setFrame({w + 15, 10, 10, 10});
        badge.setText("");
        badge.setCornerRadius(5);
        badge.setHidden(false);
        break;
    case 2:
        // Centred by half its height: a cell 44 points high gives y 15.
        badge.setFrame({w + 20, h / 2 - 7, 35, 14});
        badge.setText("NEW");
        badge.setFont(Font::systemFont(10));
        badge.setCornerRadius(7);
        badge.setHidden(false);
        break;
    case 3:
        badge.setFrame({w + 20, h / 2 - 8, 16, 16});
        badge.setText(std::to_string(data.hintCount));
        // From 10 on, the smaller font helps two digits fit into the 16-point circle.
        badge.setFont(Font::systemFont(data.hintCount < 10 ? 12 : 10));
        badge.setBorderWidth(0);
        badge.setCornerRadius(8);
        // A count of zero or less hides the badge.
        badge.setHidden(data.hintCount < 1);
        break;
    // Needed on reuse, where the previous row may have left its badge showing.
    default: badge.setHidden(true); break;
    }
}
