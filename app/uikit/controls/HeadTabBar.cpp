/*
 * Extends the base tab bar with skin pictures and colours. The selected tab is the disabled
 * button, so the picture for the disabled state doubles as the selected look and the enabled flag
 * tells which tab is chosen. A skin change loads the style's dictionary, which later clicks reuse
 * for their title colours. The mode flags decide whether a click recolours titles at all.
 */
#include "app/uikit/controls/HeadTabBar.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace ControlState = platform::ControlState;

namespace {
std::optional<std::string> textOf(const platform::Value::Dictionary& d, const char* key) {
    auto it = d.find(key);
    if (it == d.end() || !it->second.isString()) return std::nullopt;
    return it->second.stringValue();
}

// The skin picture stretched from a 4-point left cap and no top cap.
std::shared_ptr<platform::Image> stretchable(const platform::Value::Dictionary& d, const char* key) {
    auto name = textOf(d, key);
    if (!name) return nullptr;
    auto image = ZVDialerResourceManager::sharedManager().getImageByName(*name);
    // A null result is passed on to the buttons, so a picture missing from the skin also replaces
    // the one from the previous skin.
    if (!image) return nullptr;
    platform::Size s = image->size();
    // The insets leave a single point to stretch: a picture 20 wide and 30 high gets left 4, right
    // 15, bottom 29, so column 4 and row 0 are stretched. The max calls stop tiny pictures from
    // giving negative insets.
    return image->resizableImageWithCapInsets({0, 4, std::max(0.0, s.height - 1), std::max(0.0, s.width - 5)});
}
}  // namespace

std::shared_ptr<HeadTabBar> HeadTabBar::initWithFrame(const platform::Rect& frame, int buttonCount) {
    auto bar = std::make_shared<HeadTabBar>(frame);
    // The base build can refuse, and then the caller gets null instead of a half-made bar.
    if (!bar->build(buttonCount, 0, 16)) return nullptr;
    bar->expandable_ = false;
    return bar;
}

platform::Color HeadTabBar::colorOf(const char* key) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(textOf(operDic_, key));
}

// Disables the chosen button and enables the others, so the current tab cannot be tapped again. An
// index outside the array enables all of them, and the delegate is still told.
void HeadTabBar::clickTabIndex(int index) {
    auto& buttons = buttonArray();
    for (size_t i = 0; i < buttons.size(); ++i) {
        bool selected = int(i) == index;
        buttons[i]->setEnabled(!selected);
        const char* key = selected ? "selectedButtonColor" : "unselectedButtonColor";
        // The colour is set for the normal state although the selected button is disabled, so the
        // title relies on that state's colour as the fallback. In neither mode are titles touched
        // here.
        if (expandable_) buttons[i]->setTitleColor(colorOf(key), ControlState::Normal);
        if (changeSkin_) buttons[i]->setTitleColor(colorOf(key), ControlState::Normal);
    }
    // The delegate is called last, when the buttons already show the new selection.
    if (auto d = delegate()) d->onClickAtIndexBar(index);
}

bool HeadTabBar::selfSkinChange(const std::string& style) {
    auto& rm = ZVDialerResourceManager::sharedManager();
    // An unknown style leaves an empty dictionary, so no entries of the old skin survive into
    // later clicks.
    operDic_ = rm.getPropertyDicByStyle(style).value_or(platform::Value::Dictionary{});
    auto firstNormal = stretchable(operDic_, "fisrtTabButton_backgroundImage");
    auto firstSelected = stretchable(operDic_, "firstTabButton_backgroundImage_ht");
    auto middleNormal = stretchable(operDic_, "tabButton_backgroundImage");
    auto middleSelected = stretchable(operDic_, "tabButton_backgroundImage_ht");
    auto lastNormal = stretchable(operDic_, "lastTabButton_backgroundImage");
    auto lastSelected = stretchable(operDic_, "lastTabButton_backgroundImage_ht");
    if (operDic_.count("backgroundColor")) setBackgroundColor(colorOf("backgroundColor"));
    auto& buttons = buttonArray();
    size_t n = buttons.size();
    for (size_t i = 0; i < n; ++i) {
        auto& b = buttons[i];
        // First wins over last, so a bar with one button uses the first button's pictures.
        bool first = i == 0, last = !first && i == n - 1;
        auto normal = first ? firstNormal : last ? lastNormal : middleNormal;
        auto selected = first ? firstSelected : last ? lastSelected : middleSelected;
        b->setBackgroundImage(normal, ControlState::Normal);
        // Pressing shows the normal picture; the look changes only once the tab is selected.
        b->setBackgroundImage(normal, ControlState::Highlighted);
        b->setBackgroundImage(selected, ControlState::Disabled);
        if (changeSkin_) {
            // Repeats the colours a click would set, read from the enabled flag, so a skin change
            // keeps the current selection visible.
            b->setTitleColor(colorOf(b->isEnabled() ? "unselectedButtonColor" : "selectedButtonColor"),
                             ControlState::Normal);
        } else {
            b->setTitleColor(colorOf("textColor"), ControlState::Normal);
            if (!b->isEnabled()) b->setTitleColor(colorOf("textColor"), ControlState::Disabled);
        }
        b->titleLabel()->setFont(platform::Font::systemFont(18));
    }
    return true;
}

void HeadTabBar::drawBottomLineAtButton(const platform::View& button, int index, const platform::Color& color) {
    platform::Size s = button.frame().size;
    // Only the button's size is used, not its position, so the tabs must be equally wide: at 80
    // wide, index 2 puts the line at 161.
    auto line = std::make_shared<platform::View>(platform::Rect{s.width * index + 1, s.height - 1, s.width, 1});
    line->setBackgroundColor(color);
    addSubview(line);
}
