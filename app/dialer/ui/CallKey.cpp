/*
 * Places a call from the dial input and draws the key with images from the current skin. The
 * number is read from the shared PhonePadModel at the moment of the press, so the key keeps no
 * copy.
 */
#include "app/dialer/ui/CallKey.h"

#include "app/calllog/CallLogDataModel.h"
#include "app/dialer/PhonePadModel.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"

void CallKey::doWhenPress() {
    auto number = PhonePadModel::ABC2Num(PhonePadModel::getSharedPhonePadModel()->input_number());
    // Without a converted number, or with an empty one, the press is neither logged nor turned
    // into a call.
    if (!number || number->empty()) return;
    auto record = CallLogDataModel::initWithPersonIdPhoneNumberLoadExtraInfo(-1, *number, true);
    ZVCallActionController::logCallFromSource("CallKey");
    ZVCallActionController::controller()->makeCallFromCallKey(record);
}

void CallKey::drawRect(const platform::Rect& rect) {
    drawBackground(rect);
    FunctionUtility::imageDrawInRect(callIcon, rect);
}

bool CallKey::selfSkinChange(const std::string& style) {
    auto& skin = ZVDialerResourceManager::sharedManager();
    if (auto dict = skin.getPropertyDicByStyle(style)) {
        auto image = [&](const char* key) -> std::shared_ptr<platform::Image> {
            auto name = ZVDialerResourceManager::styleString(*dict, key);
            return name ? skin.getCachedImageByName(*name) : nullptr;
        };
        img_bg_normal = image("CallKeyBackgroundImage");
        img_bg_selected = image("CallKeyBackgroundImage_ht");
        // A skin without an icon leaves the previous one in place, whereas a missing background
        // image overwrites the old one with null.
        if (auto icon = image("callKeyIcon")) callIcon = icon;
    }
    img_bg = img_bg_normal;
    setNeedsDisplay();
    return true;
}
