#pragma once
// The one page header: the skinned bar across the top with an optional title, a back button
// and left or right header buttons showing a text or a picture, each bound to its skin
// style under the page's host. Pages describe their header with a PageHeaderParts and keep
// the views it gives back; every header of the application is drawn here. Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"

namespace platform {
class Image;
class View;
}  // namespace platform

class HeaderBar;
class ZVHeaderButton;
struct SkinHost;

// A header button. Its frame is given as on a bar without a status-bar area: the button
// moves itself down by the header's top offset.
struct PageHeaderButton {
    platform::Rect frame{0, 0, 50, 45};
    std::string title;      // shown for the normal state when not empty
    std::string imageName;  // a skin picture for the normal and highlighted states, at its own size
    std::string style = "defaultZVHeaderButton_style";  // empty: no skin style
    std::function<void()> action;                       // on touch-up inside; should hold the page weakly
    bool hidden = false;
    double fontSize = 0;                         // 0: the style's font
    std::string fontName;                        // with fontSize: a named font (an icon font), when it is installed
    std::optional<platform::Color> titleColour;  // the normal state's title colour in place of the style's
    // The title takes the header's disabled button colour while pressed, on the header button
    // colours (the icon-font form of the list pages' headers).
    bool dimWhilePressed = false;
};

struct PageHeaderParts {
    // The ground: the skin's header picture over white, or clear so that what lies under the
    // header shows through (the light form: white title and white back arrow).
    bool light = false;
    // The bar's frame; empty: (0, 0, screenWidth, headerBarHeight).
    std::optional<platform::Rect> frame;
    // The light form's ground colour (clear when empty).
    std::optional<platform::Color> groundColour;
    // A fixed header picture in place of the skin's header style.
    std::shared_ptr<platform::Image> groundImage;

    // The title: no label when empty. Centred in `titleWidth` below the status-bar area
    // unless a frame (in the bar) is given.
    std::optional<std::string> title;
    double titleWidth = 158;
    std::optional<platform::Rect> titleFrame;
    double titleFontSize = 17;
    std::string titleFontName;  // a named font in place of the system font, when it is installed
    platform::TextAlignment titleAlignment = platform::TextAlignment::Center;
    std::string titleStyle = "defaultUILabel_style";  // used when no colour is named
    std::string titleColour;                          // a skin colour name in place of the style

    // The back button, when `onBack` is set.
    std::function<void()> onBack;
    platform::Rect backFrame{0, 0, 50, 45};
    std::string backStyle = "default_backButton_style";
    // Fixed pictures in place of the back style: the arrow, and the backgrounds.
    std::shared_ptr<platform::Image> backImage, backBackground, backBackgroundHighlighted;

    std::vector<PageHeaderButton> buttons;

    // A view of the page's own laid in the middle of the header (a tab bar), after the title.
    std::shared_ptr<platform::View> centre;
};

struct PageHeaderViews {
    std::shared_ptr<HeaderBar> bar;
    std::shared_ptr<platform::Label> title;
    std::shared_ptr<ZVHeaderButton> back;
    std::vector<std::shared_ptr<ZVHeaderButton>> buttons;  // in the order the parts give them
};

namespace PageHeader {
// Builds the header bar with its ground (not yet added to any view).
PageHeaderViews build(const SkinHost& host, const PageHeaderParts& parts);
// Lays the title, the middle view, the back button and the buttons into a bar of the
// caller's own (a header that is its own view); `bar` of the result stays empty.
PageHeaderViews fill(platform::View& bar, const SkinHost& host, const PageHeaderParts& parts);
// The light look (white title, white back arrow), or the skin styles the parts name again.
void setLight(const PageHeaderViews& views, const SkinHost& host, const PageHeaderParts& parts, bool light);
// One header button, for a button a page adds to its header later or keeps elsewhere.
std::shared_ptr<ZVHeaderButton> button(const SkinHost& host, const PageHeaderButton& parts);
}  // namespace PageHeader
