/*
 * Reads one entry from a skin style and turns it into a colour.
 */
#include "app/uikit/controls/DoneButton.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"

namespace DoneButton {

platform::Color textColor() {
    auto& rm = ZVDialerResourceManager::sharedManager();
    auto dict = rm.getPropertyDicByStyle("longPressView_style");
    std::optional<std::string> value;
    if (dict) {
        auto it = dict->find("doneButton_textColor");
        // A null entry counts as missing; a value that is not a string is turned into text first,
        // because the colour parser takes a string.
        if (it != dict->end() && !it->second.isNull())
            value = it->second.isString() ? it->second.stringValue() : it->second.description();
    }
    return rm.getUIColorFromNumberString(value);
}

}  // namespace DoneButton
