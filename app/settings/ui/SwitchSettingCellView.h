#pragma once
// The cell of a switch row. A tap on the switch area never flips the switch directly:
// it asks first when a confirmation text is set for that direction ("确认" flips,
// "取消" leaves everything), then stores the new state through the row and runs the
// cell's own callback (the settings page saves the record with it).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/settings/ui/DefaultSettingCellView.h"

namespace platform {
class Switch;
}

class SwitchSettingItemModel;

class SwitchSettingCellView : public DefaultSettingCellView {
public:
    using DefaultSettingCellView::DefaultSettingCellView;
    std::string className() const override { return "SwitchSettingCellView"; }

    static std::shared_ptr<SwitchSettingCellView> switchCellWithDataForPosition(
        const std::shared_ptr<SettingItemModel>& data, int position);

    void fillData(const std::shared_ptr<SettingItemModel>& data) override;
    // The tap on the switch area.
    void onSwitchClick();
    void onSwitchChanged(platform::Switch& sw);

    const std::shared_ptr<platform::Switch>& getSwitch() const { return sw_; }
    void setActionBlock(std::function<void()> block) { actionBlock_ = std::move(block); }
    void setCloseAlertStr(std::optional<std::string> text) { closeAlertStr_ = std::move(text); }
    void setOpenAlertStr(std::optional<std::string> text) { openAlertStr_ = std::move(text); }

protected:
    // The switch inside a button of its frame in the accessory place.
    void setUpSwitch();

private:
    void flip();

    std::shared_ptr<platform::Switch> sw_;
    std::weak_ptr<SwitchSettingItemModel> swithData_;
    std::function<void()> actionBlock_;
    std::optional<std::string> closeAlertStr_, openAlertStr_;
};
