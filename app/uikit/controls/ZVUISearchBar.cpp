/*
 * Colours a search bar from skin styles and routes its border to whichever view carries it for the
 * running system version. The constructor strips the system look and ends with the idle border;
 * showBorder and hideBorder then only swap the colour through setBorder. selfSkinChange looks up
 * the bar, border, field and text colours again, while the placeholder's colour is read when
 * setPlaceholder runs.
 */
#include "app/uikit/controls/ZVUISearchBar.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/ImageView.h"

namespace {
platform::Color searchBarColorOf(const char* style) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string(style));
}
}  // namespace

bool ZVUISearchBar::modernLayout() { return systemMajorVersion() >= 7; }

ZVUISearchBar::ZVUISearchBar(const platform::Rect& frame) : SearchBar(frame) {
    borderView()->setBackgroundColor(platform::Color::clearColor());
    if (modernLayout()) {
        backgroundView()->setBackgroundColor(platform::Color::clearColor());
    } else {
        setShadowColor(platform::Color::clearColor());
        backgroundView()->setImage(nullptr);
        backgroundView()->setBackgroundColor(std::nullopt);
        backgroundView()->setHidden(true);
        textField()->setBorderStyle(platform::TextFieldBorderStyle::None);
    }
    hideBorder();
}

void ZVUISearchBar::didMoveToSuperview() {
    SearchBar::didMoveToSuperview();
    // The stand-in adds its parts on first showing; the old layout has no background.
    if (!modernLayout()) backgroundView()->removeFromSuperview();
}

// The pointers are borrowed from the bar's own parts, so they are for immediate use, not for
// keeping.
std::vector<platform::View*> ZVUISearchBar::borderLayers() const {
    if (modernLayout()) return {borderView().get()};
    return {textField().get()};
}

void ZVUISearchBar::setBorder(const char* colorStyle) {
    auto color = searchBarColorOf(colorStyle);
    for (auto* layer : borderLayers()) {
        layer->setBorderColor(color);
        layer->setBorderWidth(1);
    }
}

void ZVUISearchBar::showBorder() { setBorder("UIZVSearchBarEditingLayerBorder_color"); }

// The border keeps its one-point width and is painted in the bar's background colour, so it blends
// in instead of being removed.
void ZVUISearchBar::hideBorder() { setBorder("UIZVSearchBarBackground_color"); }

bool ZVUISearchBar::selfSkinChange(const std::string&) {
    auto bar = searchBarColorOf("UIZVSearchBarBackground_color");
    // Both layouts leave the border idle, even while editing.
    setBorder("UIZVSearchBarBackground_color");
    if (modernLayout()) {
        backgroundView()->setBackgroundColor(bar);
    } else {
        setBackgroundColor(bar);
    }
    auto& field = *textField();
    field.setBackgroundColor(searchBarColorOf("UIZVSearchBarTextField_color"));
    // Without a skin entry for the text, the field keeps the colour it has.
    if (auto text = ZVDialerResourceManager::getColorForStyle("UIZVSearchBar_text_color")) field.setTextColor(*text);
    return true;
}

void ZVUISearchBar::setPlaceholder(const std::string& text) {
    auto& field = *textField();
    field.setPlaceholder(text);
    if (auto color = ZVDialerResourceManager::getColorForStyle("UIZVSearchBar_placeholder_color"))
        field.setPlaceholderColor(*color);
}
