#include "app/settings/ActionableSettingItemModel.h"

#include "platform/ui/NavigationController.h"

std::shared_ptr<ActionableSettingItemModel> ActionableSettingItemModel::itemWithTitleActionBlock(
    const std::optional<std::string>& title, ActionBlock actionBlock) {
    auto item = std::make_shared<ActionableSettingItemModel>();
    item->title = title;
    item->actionBlock = std::move(actionBlock);
    return item;
}

void ActionableSettingItemModel::executeAction(platform::ViewController& controller) {
    if (actionBlock) actionBlock(controller);
}

platform::NavigationController* ActionableSettingItemModel::navigationStackOf(platform::ViewController& controller) {
    if (auto* navigation = dynamic_cast<platform::NavigationController*>(&controller)) return navigation;
    return dynamic_cast<platform::NavigationController*>(controller.parentViewController().get());
}
