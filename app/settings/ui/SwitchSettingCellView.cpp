/*
 * Runs a settings row whose switch only displays state, while a button around it takes the taps. A
 * tap either flips the switch at once or waits for a confirmed alert; the flip then writes the
 * item and runs the callback. The switch must be set up before the first fill, which writes to it.
 */
#include "app/settings/ui/SwitchSettingCellView.h"

#include "app/settings/SwitchSettingItemModel.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Switch.h"

std::shared_ptr<SwitchSettingCellView> SwitchSettingCellView::switchCellWithDataForPosition(
    const std::shared_ptr<SettingItemModel>& data, int position) {
    auto cell = makeCell<SwitchSettingCellView>(data, position, styleForData(*data),
                                                platform::TableViewCellSelectionStyle::None,
                                                platform::TableViewCellAccessoryType::None);
    cell->setUpSwitch();
    cell->fillData(data);
    return cell;
}

void SwitchSettingCellView::setUpSwitch() {
    sw_ = std::make_shared<platform::Switch>();
    sw_->setUserInteractionEnabled(false);
    auto area = std::make_shared<platform::Button>(sw_->frame());
    // The cell holds the button through its accessory, so a strong capture here would make a
    // reference cycle.
    std::weak_ptr<SwitchSettingCellView> weak = std::static_pointer_cast<SwitchSettingCellView>(shared_from_this());
    area->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->onSwitchClick();
        },
        platform::ControlEvents::TouchUpInside);
    // The switch's frame is now relative to the button, so its origin goes to zero.
    sw_->setFrame({0, 0, sw_->frame().size.width, sw_->frame().size.height});
    area->addSubview(sw_);
    setAccessoryView(area);
}

void SwitchSettingCellView::fillData(const std::shared_ptr<SettingItemModel>& data) {
    DefaultSettingCellView::fillData(data);
    auto item = std::dynamic_pointer_cast<SwitchSettingItemModel>(data);
    swithData_ = item;
    if (item) sw_->setOn(item->on(), false);
}

void SwitchSettingCellView::onSwitchClick() {
    // The text follows the state being left: a switch that is on uses the close text. With only
    // the open text set, turning off flips without asking.
    const auto& text = sw_->isOn() ? closeAlertStr_ : openAlertStr_;
    if (!text) {
        flip();
        return;
    }
    std::weak_ptr<SwitchSettingCellView> weak = std::static_pointer_cast<SwitchSettingCellView>(shared_from_this());
    DefaultUIAlertViewHandler::showAlertView(*text, std::nullopt, std::string("取消"), std::string("确认"), [weak] {
        if (auto self = weak.lock()) self->flip();
    });
}

void SwitchSettingCellView::flip() {
    // The switch changes first because onSwitchChanged reads the new state from it.
    sw_->setOn(!sw_->isOn(), true);
    onSwitchChanged(*sw_);
}

void SwitchSettingCellView::onSwitchChanged(platform::Switch& sw) {
    // The item is updated before the callback, so a callback that saves sees the new value.
    if (auto item = swithData_.lock()) item->setOn(sw.isOn());
    if (actionBlock_) actionBlock_();
}
