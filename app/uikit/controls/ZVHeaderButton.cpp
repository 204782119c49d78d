/*
 * Styles a header button from the skin and fades its content back in on a tap. The constructor
 * moves the frame down and wires the tap to touchBtn, which showBtn also uses to fade in a button
 * that was hidden. selfSkinChange takes the font and pictures from the named style, but the title
 * colours from fixed keys.
 */
#include "app/uikit/controls/ZVHeaderButton.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ControlState = platform::ControlState;

namespace {
platform::Rect lowered(const platform::Rect& f) { return f.offsetBy(0, headerBarTopOffset()); }
}  // namespace

// The offset is applied once, to the frame passed here; this class does not lower a frame set
// later.
ZVHeaderButton::ZVHeaderButton(const platform::Rect& frame) : ZVUIButton(lowered(frame)) {
    titleLabel()->setFont(platform::Font::systemFont(16));
    titleLabel()->setAdjustsFontSizeToFitWidth(true);
    // The button owns the action, so it never outlives the button.
    addAction([this](platform::Control&, const platform::Event*) { touchBtn(); },
              platform::ControlEvents::TouchUpInside);
}

std::shared_ptr<ZVHeaderButton> ZVHeaderButton::initLeftBtnWithFrame(const platform::Rect& frame) {
    return std::make_shared<ZVHeaderButton>(frame);
}

std::shared_ptr<ZVHeaderButton> ZVHeaderButton::initRightBtnWithFrame(const platform::Rect& frame) {
    return std::make_shared<ZVHeaderButton>(frame);
}

void ZVHeaderButton::touchBtn() {
    auto label = titleLabel();
    auto image = imageView();
    // Both parts drop to zero at once and only the way back is animated, which gives the flash.
    label->setAlpha(0);
    image->setAlpha(0);
    platform::View::animateWithDuration(kFadeDuration, [label] { label->setAlpha(1); });
    platform::View::animateWithDuration(kFadeDuration, [image] { image->setAlpha(1); });
}

void ZVHeaderButton::showBtn() {
    setHidden(false);
    touchBtn();
}

void ZVHeaderButton::hideBtn() { setHidden(true); }

bool ZVHeaderButton::selfSkinChange(const std::string& style) {
    auto& rm = ZVDialerResourceManager::sharedManager();
    auto dict = rm.getPropertyDicByStyle(style);
    // A style that is not found leaves the font and pictures as they were; the title colours below
    // are set all the same.
    if (dict) {
        auto text = [&](const char* key) -> std::optional<std::string> {
            auto it = dict->find(key);
            if (it == dict->end()) return std::nullopt;
            return it->second.isString() ? it->second.stringValue() : it->second.description();
        };
        if (auto font = text("font")) titleLabel()->setFont(ZVDialerResourceManager::getFontFromNumberString(*font));
        if (auto name = text("imageForStateNormal")) {
            auto image = rm.getImageByName(*name);
            // Normal and highlighted get the same picture, so a press does not bring up another
            // one.
            setImage(image, ControlState::Normal);
            setImage(image, ControlState::Highlighted);
        }
        if (auto name = text("imageForSelectedState")) setImage(rm.getImageByName(*name), ControlState::Selected);
    }
    setTitleColor(rm.getUIColorFromNumberString(std::string("header_btn_color")), ControlState::Normal);
    setTitleColor(rm.getUIColorFromNumberString(std::string("header_btn_disabled_color")), ControlState::Disabled);
    // The flag is acted on only here, so turning it on shows at the next skin change.
    if (ifHighlight_)
        setTitleColor(ZVDialerResourceManager::getColorForStyle("header_btn_disabled_color"),
                      ControlState::Highlighted);
    return true;
}
