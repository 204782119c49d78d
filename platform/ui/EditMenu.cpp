/*
 * Shows the edit menu as two nested views: a clear overlay as large as the window and, inside it,
 * a dark bar with one button per title. Showing gathers the titles from the first responder and
 * the custom items, measures a button for each, then places the bar above or below the target. A
 * tapped button comes back through tapItem, which looks its title up again, hides the menu and
 * only then runs the command. A touch outside the bar is noticed during hit testing and hides the
 * menu a little later from the main queue.
 */
#include "platform/ui/EditMenu.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/dispatch/Queue.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Responder.h"
#include "platform/ui/SystemTexts.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
// The order here is the order in the bar. The titles also serve as keys that tapItem compares, so
// they stay untranslated; only the button text is localized.
const std::pair<const char*, const char*> kStandard[] = {
    {"Cut", "cut:"},      {"Copy", "copy:"}, {"Paste", "paste:"}, {"Select", "select:"}, {"Select All", "selectAll:"},
    {"Delete", "delete:"}};
// kBarHeight leaves out the arrow, so the view is 36 + 8 = 44 points high. kArrow is both the
// arrow's height and half its width.
constexpr double kBarHeight = 36, kArrow = 8, kItemPadding = 12, kMargin = 8, kTopRoom = 20;
const Color kBarColor = Color::rgba(0.1, 0.1, 0.1, 0.92);

// The dark bar with its items and the arrow pointing at the target.
class MenuBarView : public View {
public:
    using View::View;
    std::string className() const override { return "EditMenuBar"; }
    // In the bar's own coordinates; showView sets it together with arrowUp once the bar has its
    // place.
    double arrowX = 0;
    bool arrowUp = false;  // the bar is below the target
    void drawRect(const Rect&) override {
        auto* ctx = GraphicsContext::current();
        if (!ctx) return;
        const Rect b = bounds();
        // With the arrow up the body fills 8 to 44 and the tip is at 0; otherwise the body fills 0
        // to 36 and the tip is at 44.
        const double top = arrowUp ? kArrow : 0;
        ctx->setFillColor(kBarColor);
        ctx->beginPath();
        ctx->addRoundedRect({0, top, b.width(), kBarHeight}, 7);
        ctx->drawPath(PathDrawingMode::Fill);
        ctx->beginPath();
        if (arrowUp) {
            ctx->moveTo(arrowX - kArrow, top);
            ctx->lineTo(arrowX, 0);
            ctx->lineTo(arrowX + kArrow, top);
        } else {
            ctx->moveTo(arrowX - kArrow, kBarHeight);
            ctx->lineTo(arrowX, kBarHeight + kArrow);
            ctx->lineTo(arrowX + kArrow, kBarHeight);
        }
        ctx->closePath();
        ctx->drawPath(PathDrawingMode::Fill);
    }
};

// Covers the window without taking touches: a touch outside the bar hides the menu and
// goes on to the view under it.
class MenuOverlayView : public View {
public:
    using View::View;
    std::string className() const override { return "EditMenu"; }
    std::shared_ptr<View> hitTest(Point point, const Event* event) override {
        auto hit = View::hitTest(point, event);
        if (hit && hit.get() != this) return hit;
        // Hiding takes this overlay out of its superview, so it waits on the main queue until the
        // hit test is over. The menu may be hidden by then, hence the second check.
        if (pointInside(point, event))
            Queue::main()->async([] {
                if (EditMenu::shared().isMenuVisible()) EditMenu::shared().setMenuVisible(false);
            });
        return nullptr;
    }
};
}  // namespace

EditMenu& EditMenu::shared() {
    static EditMenu menu;
    return menu;
}

// The rectangle is in the view's coordinates and the view is held weakly. A menu already showing
// does not move; setMenuVisible(true) has to be called again to place it anew.
void EditMenu::setTargetRect(const Rect& rect, const std::shared_ptr<View>& view) {
    target_ = rect;
    view_ = view;
}

Rect EditMenu::targetRect() const {
    auto v = view_.lock();
    // Once the view is gone the stored rectangle is returned unconverted, and showView then reads
    // it as screen points.
    if (!v) return target_;
    Rect r = v->convertRectToView(target_, nullptr);
    if (auto w = v->window()) {
        Point o = w->convertPointToScreen(r.origin);
        r.origin = o;
    }
    return r;
}

void EditMenu::setMenuVisible(bool visible) {
    // A request to show a menu without titles ends up hiding it, so isMenuVisible stays false.
    visible_ = visible && !visibleTitles().empty();
    if (visible_)
        showView();
    else
        hideView();
}

// Leaves visible_ alone, since showView also calls this to drop the previous overlay while the
// menu counts as visible. Callers that mean to close the menu clear the flag themselves.
void EditMenu::hideView() {
    if (menuView_) menuView_->removeFromSuperview();
    menuView_.reset();
}

void EditMenu::showView() {
    hideView();
    auto view = view_.lock();
    // The key window stands in only when the view is gone; a live view outside a window shows
    // nothing.
    auto window = view ? view->window() : Window::keyWindow();
    if (!window) return;
    const Rect target = targetRect();
    const Point origin = window->convertPointFromScreen(target.origin);
    const Rect inWindow{origin.x, origin.y, target.width(), target.height()};
    const Rect wb = window->bounds();

    auto overlay = std::make_shared<MenuOverlayView>(wb);
    overlay->setBackgroundColor(Color::clearColor());
    overlay->setOpaque(false);
    auto bar = std::make_shared<MenuBarView>(Rect{0, 0, 0, kBarHeight + kArrow});
    bar->setBackgroundColor(Color::clearColor());
    bar->setOpaque(false);
    double x = 0;
    std::vector<std::shared_ptr<Button>> buttons;
    for (const auto& title : visibleTitles()) {
        auto button = std::make_shared<Button>();
        button->setTitle(localizedMenuTitle(title), ControlState::Normal);
        button->setTitleColor(Color::whiteColor(), ControlState::Normal);
        button->setTitleColor(Color::white(0.6), ControlState::Highlighted);
        button->titleLabel()->setFont(Font::systemFont(14));
        button->setBackgroundColor(Color::clearColor());
        // Rounding up keeps the title from being cut: a text 40.3 points wide gives 41 + 24 = 65.
        const double w = std::ceil(button->titleLabel()->sizeThatFits({1000, kBarHeight}).width) + 2 * kItemPadding;
        button->setFrame({x, 0, w, kBarHeight});
        // The closure keeps its own copy of the unlocalized title, which is what tapItem matches.
        button->addAction([title](Control&, const Event*) { EditMenu::shared().tapItem(title); },
                          ControlEvents::TouchUpInside);
        x += w;
        buttons.push_back(button);
    }
    const double width = x;
    // In a window starting at 0, a target at y 60 would put the bar at 16, less than 20, so it
    // goes below; a target at 64 still has it above.
    const bool below = inWindow.minY() - kBarHeight - kArrow < wb.minY() + kTopRoom;
    const double top = below ? inWindow.maxY() : inWindow.minY() - kBarHeight - kArrow;
    // The inner max keeps the upper bound from falling under the lower one, which std::clamp
    // requires; a bar too wide for the window starts at the left margin. For a window 320 wide, a
    // bar of 200 and a target centred at 300, left is 200 limited to 112.
    const double left = std::clamp(inWindow.midX() - width / 2, wb.minX() + kMargin,
                                   std::max(wb.minX() + kMargin, wb.maxX() - kMargin - width));
    bar->setFrame({left, top, width, kBarHeight + kArrow});
    bar->arrowUp = below;
    // Keeps the arrow's base 4 points inside the bar's ends: in the same example 300 - 112 = 188,
    // just the highest value allowed.
    bar->arrowX = std::clamp(inWindow.midX() - left, kArrow + 4, std::max(kArrow + 4, width - kArrow - 4));
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto f = buttons[i]->frame();
        f.origin.y = below ? kArrow : 0;
        buttons[i]->setFrame(f);
        bar->addSubview(buttons[i]);
        // Dividers stand between buttons only, so the last one gets none.
        if (i + 1 < buttons.size()) {
            auto line = std::make_shared<View>(Rect{f.maxX(), f.minY() + 8, 1, kBarHeight - 16});
            line->setBackgroundColor(Color::white(0.35));
            bar->addSubview(line);
        }
    }
    overlay->addSubview(bar);
    window->addSubview(overlay);
    menuView_ = overlay;
}

// Worked out afresh on each call, so the answer can differ from the buttons of a bar built
// earlier. Without a first responder only the custom items remain.
std::vector<std::string> EditMenu::visibleTitles() const {
    std::vector<std::string> out;
    if (auto r = Responder::currentFirstResponder())
        for (auto& [title, action] : kStandard)
            if (r->canPerformAction(action)) out.push_back(title);
    for (auto& item : items_) out.push_back(item.title);
    return out;
}

// Standard commands are tried first, so a custom item with the same title is reached only when the
// responder cannot perform the standard one.
bool EditMenu::tapItem(const std::string& title) {
    if (!visible_) return false;
    if (auto r = Responder::currentFirstResponder()) {
        for (auto& [t, action] : kStandard) {
            if (title == t && r->canPerformAction(action)) {
                // The menu is closed before the command runs, so a command that shows the menu
                // again is not undone afterwards.
                visible_ = false;
                hideView();
                r->performAction(action);
                return true;
            }
        }
    }
    for (auto& item : items_) {
        if (item.title == title) {
            visible_ = false;
            hideView();
            // Copied because the action may call setMenuItems, which would destroy the item while
            // its function is still running. An item without an action still closes the menu and
            // counts as tapped.
            auto action = item.action;
            if (action) action();
            return true;
        }
    }
    return false;
}

}  // namespace platform
