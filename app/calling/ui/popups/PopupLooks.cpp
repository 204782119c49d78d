/*
 * Wraps skin and text lookups for the pop-ups and animates their boards in and out. The two slides
 * mirror each other: each computes the board's final frame first, then animates it together with
 * the dimming of the pop-up behind it, and runs the optional callback at the end.
 */
#include "app/calling/ui/popups/PopupLooks.h"

#include <algorithm>

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace popups {

std::shared_ptr<platform::Image> skinImage(const std::string& style) {
    return ZVDialerResourceManager::sharedManager().getResourceByStyle(style).image;
}

platform::Color skinColor(const std::string& style, const platform::Color& fallback) {
    return ZVDialerResourceManager::getColorForStyle(style).value_or(fallback);
}

std::string text(const std::string& key) { return platform::L(key); }

// Boards shrink on short screens but never grow: 480 points gives 0.75, while 640 and 800 both
// give 1.
double heightFactor() { return std::min(1.0, static_cast<double>(screenHeight()) / 640.0); }

void setButtonImages(platform::Button& button, const std::string& normal, const std::string& highlighted,
                     const std::string& disabled) {
    button.setBackgroundImage(skinImage(normal), platform::ControlState::Normal);
    button.setBackgroundImage(skinImage(highlighted), platform::ControlState::Highlighted);
    // An empty name leaves the disabled state's picture untouched instead of looking up an empty
    // style.
    if (!disabled.empty()) button.setBackgroundImage(skinImage(disabled), platform::ControlState::Disabled);
}

void leave(platform::View& view) {
    // The superview may hold the last reference, so without this the view could be destroyed while
    // its own removal is still running.
    auto keep = view.shared_from_this();
    view.removeFromSuperview();
}

void slideIn(platform::View& popup, platform::View& board, std::function<void()> done) {
    auto b = board.frame();
    // On a 640-point screen a 284-point board ends at y = 356 when headerBarTopOffset() is 20, and
    // at 336 when it is 0. The height must be final before this call.
    b.origin.y = screenHeight() - b.size.height - (20 - headerBarTopOffset());
    auto p = std::static_pointer_cast<platform::View>(popup.shared_from_this());
    auto v = std::static_pointer_cast<platform::View>(board.shared_from_this());
    platform::View::animateWithDuration(
        0.2, 0, platform::AnimationOption::CurveEaseIn,
        [p, v, b] {
            v->setFrame(b);
            p->setBackgroundColor(platform::Color::rgba(0, 0, 0, 0.7));
        },
        [done = std::move(done)](bool) {
            if (done) done();
        });
}

void slideOut(platform::View& popup, platform::View& board, std::function<void()> done) {
    auto b = board.frame();
    b.origin.y = screenHeight();
    // Shared pointers in the animation blocks keep both views alive while they move, even if the
    // caller drops them.
    auto p = std::static_pointer_cast<platform::View>(popup.shared_from_this());
    auto v = std::static_pointer_cast<platform::View>(board.shared_from_this());
    platform::View::animateWithDuration(
        0.2, 0, platform::AnimationOption::CurveEaseIn,
        [p, v, b] {
            v->setFrame(b);
            p->setBackgroundColor(platform::Color::rgba(0, 0, 0, 0));
        },
        [p, done = std::move(done)](bool) {
            // The completion block also holds the pop-up, so it still exists when the callback
            // runs.
            if (done) done();
        });
}

}  // namespace popups
