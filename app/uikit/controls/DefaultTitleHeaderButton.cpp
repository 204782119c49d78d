/*
 * Finds the title colour in two steps: the bound style names another style, and that one is looked
 * up for the colour. Missing or non-string entries leave the button as it is.
 */
#include "app/uikit/controls/DefaultTitleHeaderButton.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"

bool DefaultTitleHeaderButton::selfSkinChange(const std::string& style) {
    auto dict = ZVDialerResourceManager::sharedManager().getPropertyDicByStyle(style);
    if (!dict) return true;
    auto it = dict->find("textColor_color");
    if (it == dict->end() || !it->second.isString()) return true;
    setTitleColor(ZVDialerResourceManager::getColorForStyle(it->second.stringValue()), platform::ControlState::Normal);
    return true;
}
