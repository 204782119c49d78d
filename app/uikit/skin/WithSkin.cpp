/*
 * Turns a style name into changes on a view. applySkinWithStyle picks the path from the name's
 * ending and the view's class: a style dictionary goes to applyButton, applyTable, applyCell or
 * applyGeneric, while image and colour names are resolved and set directly. Dictionary values
 * become text in skinTextOf, and the resource manager turns that text into colours, images and
 * fonts. applyGeneric reaches the view through the property table, which is shared, filled on
 * first use and looked up under its mutex.
 */
#include "app/uikit/skin/WithSkin.h"

#include <map>
#include <vector>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/base/Mutex.h"

using platform::Color;
using platform::Value;

namespace {
bool endsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// Setters by property name, one map per value type. A name holds a list because several view
// classes may offer the same property; setProperty searches it from the back.
struct PropertyTable {
    platform::Mutex mutex;
    std::map<std::string, std::vector<WithSkin::ColorSetter>> colors;
    std::map<std::string, std::vector<WithSkin::ImageSetter>> images;
    std::map<std::string, std::vector<WithSkin::FontSetter>> fonts;
};

// Wraps a setter for one view class. The cast fails for a view of another class and the wrapper
// returns false, which tells setProperty to try the next setter in the list.
template <typename V, typename F>
auto forClass(F f) {
    return [f](platform::View& v, const auto& value) {
        auto* t = dynamic_cast<V*>(&v);
        if (!t) return false;
        f(*t, value);
        return true;
    };
}

PropertyTable& properties() {
    // Built once, on the first call, and never deleted, so the table stays usable while other
    // static objects are being destroyed at exit.
    static PropertyTable* t = [] {
        auto* p = new PropertyTable();
        using platform::Font;
        using platform::ImageView;
        using platform::Label;
        using ImagePtr = std::shared_ptr<platform::Image>;
        // These two accept any view: the comma operator runs the setter and then yields true.
        p->colors["backgroundColor"].push_back(
            [](platform::View& v, const Color& c) { return v.setBackgroundColor(c), true; });
        p->colors["borderColor"].push_back([](platform::View& v, const Color& c) { return v.setBorderColor(c), true; });
        p->colors["textColor"].push_back(forClass<Label>([](Label& l, const Color& c) { l.setTextColor(c); }));
        p->colors["highlightedTextColor"].push_back(
            forClass<Label>([](Label& l, const Color& c) { l.setHighlightedTextColor(c); }));
        p->fonts["font"].push_back(forClass<Label>([](Label& l, const Font& f) { l.setFont(f); }));
        p->images["image"].push_back(forClass<ImageView>([](ImageView& v, const ImagePtr& i) { v.setImage(i); }));
        p->images["highlightedImage"].push_back(
            forClass<ImageView>([](ImageView& v, const ImagePtr& i) { v.setHighlightedImage(i); }));
        return p;
    }();
    return *t;
}

template <typename Setter, typename T>
bool setProperty(std::map<std::string, std::vector<Setter>>& table, const std::string& property, platform::View& view,
                 const T& value) {
    std::vector<Setter> setters;
    {
        // The table passed in must be one of the maps in properties(), since that is the mutex
        // taken here. The list is copied so that the setters run after the lock is released; one
        // that styles another view can then come back here without deadlock.
        platform::MutexLock lock(properties().mutex);
        auto it = table.find(property);
        if (it == table.end()) return false;
        setters = it->second;
    }
    // The most recently registered class wins (subclasses register after their bases).
    for (auto s = setters.rbegin(); s != setters.rend(); ++s)
        if ((*s)(view, value)) return true;
    return false;
}

// Style values are strings; numbers stand for their decimal text.
std::optional<std::string> skinTextOf(const Value& v) {
    if (v.isString()) return v.stringValue();
    if (v.isInteger() || v.isBool()) return std::to_string(v.integerValue());
    if (v.isReal()) return std::to_string(v.integerValue());  // saturates past the 64-bit range
    // Null, arrays and dictionaries have no text. Callers differ on this: a font is then left
    // alone, an image becomes null, and a colour lookup is still made with no name.
    return std::nullopt;
}

ZVDialerResourceManager& manager() { return ZVDialerResourceManager::sharedManager(); }

Color skinColorOf(const Value& v) { return manager().getUIColorFromNumberString(skinTextOf(v)); }
std::shared_ptr<platform::Image> imageOf(const Value& v) {
    auto t = skinTextOf(v);
    return t ? manager().getImageByName(*t) : nullptr;
}

void applyButton(platform::Button& b, const Value::Dictionary& d) {
    using namespace platform::ControlState;
    // Returns null for an absent key, so that state of the button keeps what it had. A key that is
    // present but resolves to no image still reaches the setter, with a null image.
    auto has = [&](const char* k) -> const Value* {
        auto it = d.find(k);
        return it == d.end() ? nullptr : &it->second;
    };
    if (auto v = has("backgroundImage")) b.setBackgroundImage(imageOf(*v), Normal);
    if (auto v = has("backgroundImage_ht")) b.setBackgroundImage(imageOf(*v), Highlighted);
    if (auto v = has("backgroundImage_selected")) b.setBackgroundImage(imageOf(*v), Selected);
    if (auto v = has("font"))
        if (auto t = skinTextOf(*v)) b.titleLabel()->setFont(ZVDialerResourceManager::getFontFromNumberString(*t));
    if (auto v = has("textColor")) b.setTitleColor(skinColorOf(*v), Normal);
    if (auto v = has("textColor_ht")) {
        // One key serves two states: a selected button shows the same title colour as a
        // highlighted one.
        Color c = skinColorOf(*v);
        b.setTitleColor(c, Highlighted);
        b.setTitleColor(c, Selected);
    }
    if (auto v = has("textColor_disabled")) b.setTitleColor(skinColorOf(*v), Disabled);
    if (auto v = has("imageForStateNormal")) b.setImage(imageOf(*v), Normal);
    if (auto v = has("imageForSelectedState")) b.setImage(imageOf(*v), Selected);
    // The key's spelling is part of every package's style table.
    if (auto v = has("imagaForDisabledState")) b.setBackgroundImage(imageOf(*v), Disabled);
}

void applyTable(platform::TableView& t, const Value::Dictionary& d) {
    // Unlike in applyButton, an absent key does not skip the setter: both colours are set each
    // time, from whatever the manager returns for no text.
    auto get = [&](const char* k) -> std::optional<std::string> {
        auto it = d.find(k);
        return it == d.end() ? std::nullopt : skinTextOf(it->second);
    };
    t.setBackgroundColor(manager().getUIColorFromNumberString(get("backgroundColor")));
    t.setSeparatorColor(manager().getUIColorFromNumberString(get("seperatorColor")));
}

// An image view for a value ending "2x.png", else a plain view of the cell's frame filled
// with the colour. A row's picture fills the row: its edges (the separator line at the
// bottom) keep their size and its middle stretches.
std::shared_ptr<platform::View> cellBackground(platform::TableViewCell& cell, const Value& v) {
    auto text = skinTextOf(v);
    if (text && endsWith(*text, "2x.png")) {
        auto picture = manager().getImageByName(*text);
        // Insets of 1 on each side need more than 2 in both directions to leave a middle: a 3 by 3
        // picture keeps a 1 by 1 centre, a 2 by 2 one would have none and is used unchanged.
        if (picture && picture->size().width > 2 && picture->size().height > 2)
            picture = picture->resizableImageWithCapInsets({1, 1, 1, 1});
        return std::make_shared<platform::ImageView>(picture);
    }
    auto view = std::make_shared<platform::View>(cell.frame());
    view->setBackgroundColor(manager().getUIColorFromNumberString(text));
    return view;
}

void applyCell(platform::TableViewCell& cell, const Value::Dictionary& d) {
    if (auto it = d.find("backgroundColor"); it != d.end()) {
        // The label lies in front of the background view, so its own fill is cleared to let the
        // row's picture or colour show behind the text.
        cell.textLabel()->setBackgroundColor(Color::clearColor());
        cell.setBackgroundView(cellBackground(cell, it->second));
    }
    if (auto it = d.find("selectedBackgroundColor"); it != d.end())
        cell.setSelectedBackgroundView(cellBackground(cell, it->second));
    if (auto it = d.find("textColor"); it != d.end()) cell.textLabel()->setTextColor(skinColorOf(it->second));
    if (auto it = d.find("textColor_ht"); it != d.end())
        cell.textLabel()->setHighlightedTextColor(skinColorOf(it->second));
    // A cell may have no detail label, so it is tested before use; the key is then ignored.
    if (auto it = d.find("detailLabel_textColor"); it != d.end() && cell.detailTextLabel())
        cell.detailTextLabel()->setTextColor(skinColorOf(it->second));
}

// The key with the first occurrence of the ending removed.
std::string propertyName(const std::string& key, std::string_view ending) {
    // The ending must occur in the key, as applyGeneric checks first; otherwise find gives npos
    // and erase throws. "textColor_color" becomes "textColor".
    std::string name = key;
    name.erase(name.find(ending), ending.size());
    return name;
}

// For a label, "textColor_color" finds the label's text colour setter; for a plain view that
// setter declines and the key has no effect. What setProperty returns is dropped, so the result
// depends on "toTop" alone.
bool applyGeneric(platform::View& view, const Value::Dictionary& d) {
    bool result = false;
    auto& p = properties();
    for (const auto& [key, value] : d) {
        if (endsWith(key, "_font")) {
            if (auto t = skinTextOf(value))
                setProperty(p.fonts, propertyName(key, "_font"), view,
                            ZVDialerResourceManager::getFontFromNumberString(*t));
        } else if (endsWith(key, "_color")) {
            setProperty(p.colors, propertyName(key, "_color"), view, skinColorOf(value));
        } else if (endsWith(key, "_image")) {
            setProperty(p.images, propertyName(key, "_image"), view, imageOf(value));
        } else if (key == "toTop") {
            if (value.boolValue()) result = true;
        }
    }
    return result;
}
}  // namespace

namespace WithSkin {

bool setSkinStyleWithHostForStyle(platform::View& view, const SkinHost& host, const std::optional<std::string>& style) {
    // Binding comes first and does not depend on the outcome of applying, so a style the current
    // package lacks is still recorded for the next skin change.
    SkinHandler::setSkinStyleForViewWithHost(style, view, host);
    return applySkinWithStyle(view, style);
}

bool applySkinWithStyle(platform::View& view, const std::optional<std::string>& style) {
    // Tested before the special names, so a self-styling view receives even "NO_STYLE" and
    // "DRAW_RECT_STYLE" as they are. Without a style it is not called.
    if (auto* self = dynamic_cast<SelfSkinChangeProtocol*>(&view)) return style ? self->selfSkinChange(*style) : false;
    if (!style || *style == "NO_STYLE") return false;
    const std::string& name = *style;
    if (name == "DRAW_RECT_STYLE") {
        view.setNeedsDisplay();
        return false;
    }
    if (endsWith(name, "_style")) {
        // A style with no dictionary leaves the view as it was.
        auto dict = manager().getPropertyDicByStyle(name);
        if (!dict) return false;
        // Buttons, tables and cells return before applyGeneric, so their dictionaries use the
        // fixed keys of their own function and "<property>_color" keys do nothing there.
        if (auto* b = dynamic_cast<platform::Button*>(&view)) {
            applyButton(*b, *dict);
            return true;
        }
        if (auto* t = dynamic_cast<platform::TableView*>(&view)) {
            applyTable(*t, *dict);
            return false;
        }
        if (auto* c = dynamic_cast<platform::TableViewCell*>(&view)) {
            applyCell(*c, *dict);
            return false;
        }
        return applyGeneric(view, *dict);
    }
    if (endsWith(name, "_image")) {
        // The image is set even when the lookup yields null, which clears the picture shown
        // before.
        auto image = manager().getResourceByStyle(name).image;
        if (auto* iv = dynamic_cast<platform::ImageView*>(&view)) {
            iv->setImage(image);
            return true;
        }
        if (auto* b = dynamic_cast<platform::Button*>(&view)) {
            b->setImage(image, platform::ControlState::Normal);
            return false;
        }
        // A view with no setter under this name stays unchanged; the answer is false either way.
        setProperty(properties().images, "backgroundImage", view, image);
        return false;
    }
    if (endsWith(name, "_color")) {
        // The full name, "_color" included, is what the manager looks up.
        view.setBackgroundColor(manager().getUIColorFromNumberString(name));
        return false;
    }
    return false;
}

}  // namespace WithSkin
