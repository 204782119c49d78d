#pragma once
// The two entry points every screen uses: bind a style name to a view under a host (the
// style is applied at once and again after every skin change), and apply a style to a view.
//
// Style names: nil and "NO_STYLE" do nothing; "DRAW_RECT_STYLE" marks the view for
// redrawing; "..._style" applies the style's property dictionary by view kind (button,
// table view, table cell, any other view); "..._image" sets an image view's image, a
// button's normal image or a registered "backgroundImage" property; "..._color" sets the
// background colour. A view implementing SelfSkinChangeProtocol gets the name instead.
//
// Dictionaries of other views set only properties listed in the settable-property table:
// a key "<property>_color", "<property>_image" or "<property>_font" names one; keys naming
// no listed property of the view are ignored. Further view classes add their properties.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/uikit/skin/SkinHandler.h"

namespace platform {
class Font;
class Image;
struct Color;
class View;
}  // namespace platform

namespace WithSkin {

// Binds the style to the view under the host, then applies it; the result of applying.
bool setSkinStyleWithHostForStyle(platform::View& view, const SkinHost& host, const std::optional<std::string>& style);
// YES after a button's dictionary, an image view's "_image" style, a true "toTop" key, or
// as a self-styling view answers; NO otherwise.
bool applySkinWithStyle(platform::View& view, const std::optional<std::string>& style);

// The settable-property table's setters. A setter returns false when the view is not of its class.
using ColorSetter = std::function<bool(platform::View&, const platform::Color&)>;
using ImageSetter = std::function<bool(platform::View&, const std::shared_ptr<platform::Image>&)>;
using FontSetter = std::function<bool(platform::View&, const platform::Font&)>;

}  // namespace WithSkin
