/*
 * Hands a tapped row's page to the callback stored on the row.
 */
#include "app/settings/ActionableSettingItemModel.h"

void ActionableSettingItemModel::executeAction(platform::ViewController& controller) {
    if (actionBlock) actionBlock(controller);
}
