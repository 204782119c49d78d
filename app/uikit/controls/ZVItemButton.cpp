/*
 * Applies a skin style's background pictures and title colours to a button, key by key. A style
 * that is not found changes nothing, and the result is still true.
 */
#include "app/uikit/controls/ZVItemButton.h"

#include "app/uikit/skin/StretchableImage.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"

namespace ControlState = platform::ControlState;

bool ZVItemButton::selfSkinChange(const std::string& style) {
    auto& rm = ZVDialerResourceManager::sharedManager();
    auto dict = rm.getPropertyDicByStyle(style);
    if (!dict) return true;
    // A missing or null entry gives no value, so its setter is skipped; a value that is not a
    // string is used through its description.
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = dict->find(key);
        if (it == dict->end() || it->second.isNull()) return std::nullopt;
        return it->second.isString() ? it->second.stringValue() : it->second.description();
    };
    auto picture = [&](const std::string& name) { return stretchableImage(rm.getImageByName(name), 100, 0); };
    if (auto v = text("backgroundImage")) setBackgroundImage(picture(*v), ControlState::Normal);
    if (auto v = text("backgroundImage_ht")) setBackgroundImage(picture(*v), ControlState::Highlighted);
    if (auto v = text("textColor")) setTitleColor(rm.getUIColorFromNumberString(*v), ControlState::Normal);
    if (auto v = text("textColor_disabled")) setTitleColor(rm.getUIColorFromNumberString(*v), ControlState::Disabled);
    // Keys are matched letter by letter, so this spelling has to be the one the style uses.
    if (auto v = text("imagaForDisabledState")) setBackgroundImage(picture(*v), ControlState::Disabled);
    return true;
}
