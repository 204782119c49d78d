#include "app/settings/ActionableSettingItemModel.h"

#include "platform/ui/NavigationController.h"

void ActionableSettingItemModel::executeAction(platform::ViewController& controller) {
    if (actionBlock) actionBlock(controller);
}

platform::NavigationController* ActionableSettingItemModel::navigationStackOf(platform::ViewController& controller) {
    if (auto* navigation = dynamic_cast<platform::NavigationController*>(&controller)) return navigation;
    return dynamic_cast<platform::NavigationController*>(controller.parentViewController().get());
}
