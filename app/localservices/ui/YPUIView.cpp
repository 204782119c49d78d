/*
 * Holds the layout helpers, the link opening and the press handling shared by the home-page views.
 * For the two YPUIView classes a touch goes through YPPressTracker, which remembers where it began
 * and gives the press up once the finger strays too far. A lift that still counts is turned into a
 * delayed click, which UIDataManager may refuse as a double click. YPBaseButton keeps a simpler
 * pressed flag of its own, used only to choose its fill.
 */
#include "app/localservices/ui/YPUIView.h"

#include <algorithm>
#include <chrono>

#include "app/localservices/UIDataManager.h"
#include "app/web/ui/LinkPage.h"
#include "platform/dispatch/Queue.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"

// Screens up to 360 points wide give 1, so sizes never shrink; one 432 wide gives 1.2.
double ypLayoutScale() { return std::max(platform::Screen::mainScreen().bounds().size.width / 360.0, 1.0); }

namespace {
std::function<void(const QXUrl&)>& linkOpenerForTesting() {
    static std::function<void(const QXUrl&)> opener;
    return opener;
}
}  // namespace

void ypOpenLink(const QXUrl& link) {
    // An empty function means no opener is set, so setting an empty one brings the web view back.
    if (auto& opener = linkOpenerForTesting())
        opener(link);
    else
        link.startWebView();
}

void ypSetLinkOpenerForTesting(std::function<void(const QXUrl&)> opener) { linkOpenerForTesting() = std::move(opener); }

std::array<platform::Rect, 3> ypThreeColumns(const platform::Rect& container) {
    const int width = static_cast<int>(container.size.width);
    const int base = width / 3;
    // The points left over go one each to the first columns, so the widths stay whole and leave no
    // gap. A width of 320 gives 107, 107 and 106.
    const int extra = width - 3 * base;
    std::array<platform::Rect, 3> columns;
    double x = container.origin.x;
    for (int c = 0; c < 3; ++c) {
        const double w = base + (c < extra ? 1 : 0);
        columns[c] = {x, container.origin.y, w, container.size.height};
        x += w;
    }
    return columns;
}

namespace {

constexpr double kToleranceHalf = 10;  // points, times the layout scale

platform::Point touchLocation(const platform::TouchList& touches, const platform::View* view) {
    return touches.empty() ? platform::Point{} : touches.front()->locationInView(view);
}

// The lift's work: the pressed look goes, and the guard decides on the click. The view is
// held until then, so a view taken off the screen in between still clicks.
template <class V>
void scheduleClick(V& view) {
    // The view must already be owned by a shared pointer, or shared_from_this throws.
    auto self = std::static_pointer_cast<V>(view.shared_from_this());
    platform::Queue::main()->after(std::chrono::duration<double>(YPPressTracker::kClickDelay), [self] {
        // Done before the guard is asked, so a refused click doesn't leave the view looking
        // pressed.
        self->setPressed(false);
        self->setNeedsDisplay();
        if (!UIDataManager::instance().checkDoubleClick()) self->doClick();
    });
}

}  // namespace

platform::Rect YPPressTracker::toleranceSquare() const {
    const double half = kToleranceHalf * ypLayoutScale();
    return {startPoint.x - half, startPoint.y - half, 2 * half, 2 * half};
}

bool YPPressTracker::began(platform::Point location) {
    startPoint = location;
    pressed = true;
    return true;
}

bool YPPressTracker::moved(platform::Point location) {
    // True only at the moment the press is lost, so the view is redrawn once. At scale 1 the
    // square reaches 10 points each way: a move of 12 to the right ends the press, and moving back
    // doesn't restore it.
    if (!pressed || toleranceSquare().contains(location)) return false;
    pressed = false;
    return true;
}

bool YPPressTracker::cancelled() {
    if (!pressed) return false;
    pressed = false;
    return true;
}

void YPUIView::touchesBegan(const platform::TouchList& touches, const platform::Event&) {
    if (press_.began(touchLocation(touches, this))) setNeedsDisplay();
}

void YPUIView::touchesMoved(const platform::TouchList& touches, const platform::Event&) {
    if (press_.pressed && press_.moved(touchLocation(touches, this))) setNeedsDisplay();
}

void YPUIView::touchesEnded(const platform::TouchList&, const platform::Event&) {
    // No redraw is asked for here, because the delayed work clears the pressed look and does so
    // itself.
    if (press_.ended()) scheduleClick(*this);
}

void YPUIView::touchesCancelled(const platform::TouchList&, const platform::Event&) {
    if (press_.cancelled()) setNeedsDisplay();
}

void YPUIScrollView::touchesBegan(const platform::TouchList& touches, const platform::Event&) {
    if (press_.began(touchLocation(touches, this))) setNeedsDisplay();
}

void YPUIScrollView::touchesMoved(const platform::TouchList& touches, const platform::Event&) {
    if (press_.pressed && press_.moved(touchLocation(touches, this))) setNeedsDisplay();
}

void YPUIScrollView::touchesEnded(const platform::TouchList&, const platform::Event&) {
    if (press_.ended()) scheduleClick(*this);
}

void YPUIScrollView::touchesCancelled(const platform::TouchList&, const platform::Event&) {
    if (press_.cancelled()) setNeedsDisplay();
}

platform::Color YPBaseButton::currentFill() const {
    if (pressed_) return highlightBgColor_.value_or(platform::Color::grayColor());
    return bgColor_.value_or(platform::Color::whiteColor());
}

void YPBaseButton::touchesBegan(const platform::TouchList&, const platform::Event&) {
    pressed_ = true;
    setNeedsDisplay();
}

void YPBaseButton::touchesMoved(const platform::TouchList& touches, const platform::Event&) {
    // The button's own bounds are the limit, with no margin around the starting point. A finger
    // that comes back inside doesn't press it again.
    if (touches.empty() || bounds().contains(touchLocation(touches, this))) return;
    pressed_ = false;
    setNeedsDisplay();
}

void YPBaseButton::touchesEnded(const platform::TouchList&, const platform::Event&) {
    pressed_ = false;
    setNeedsDisplay();
}

void YPBaseButton::touchesCancelled(const platform::TouchList&, const platform::Event&) {
    pressed_ = false;
    setNeedsDisplay();
}

void YPBaseButton::drawRect(const platform::Rect& rect) {
    platform::View::drawRect(rect);
    auto* context = platform::GraphicsContext::current();
    if (!context) return;
    context->setFillColor(currentFill());
    // Painted after the base class has drawn, so the fill covers what that drew in this rectangle.
    context->fillRect(rect);
}
