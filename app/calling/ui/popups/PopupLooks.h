#pragma once
// What the free-call pop-ups share: skin pictures and colours by style name, localised
// texts, the height factor of the boards and the two board slides. Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform {
class Button;
class Image;
class View;
}  // namespace platform

namespace popups {

std::shared_ptr<platform::Image> skinImage(const std::string& style);
// The style's colour, or `fallback` when the skin has none.
platform::Color skinColor(const std::string& style, const platform::Color& fallback = platform::Color::blackColor());
// A localised text; the key itself where the table has no entry.
std::string text(const std::string& key);
// min(1, screen height / 640).
double heightFactor();
// Background pictures of a button by state.
void setButtonImages(platform::Button& button, const std::string& normal, const std::string& highlighted,
                     const std::string& disabled = "");
// Keeps a view alive while it leaves its superview.
void leave(platform::View& view);

// The board of a pop-up slides up until its bottom meets the screen's, the pop-up dims
// (0.2 s, ease-in); or back down below the screen, the pop-up clear again.
void slideIn(platform::View& popup, platform::View& board, std::function<void()> done = nullptr);
void slideOut(platform::View& popup, platform::View& board, std::function<void()> done);

}  // namespace popups
