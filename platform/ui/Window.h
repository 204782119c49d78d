#pragma once
// The root of a view tree on the screen. Visible windows are kept back to front by level.
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class ViewController;

class Window : public View {
public:
    using View::View;
    ~Window() override;
    std::string className() const override { return "Window"; }

    static constexpr double kLevelNormal = 0;
    static constexpr double kLevelStatusBar = 1000;
    static constexpr double kLevelAlert = 2000;
    double windowLevel() const { return level_; }
    void setWindowLevel(double level);

    // Shows the window and makes it the key window.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    // Visible windows are those made visible and not hidden.
    static std::vector<std::shared_ptr<Window>> visibleWindows();
    static std::shared_ptr<Window> keyWindow();
    // The window that takes a touch at that screen point: the frontmost visible one.
    static std::shared_ptr<Window> windowAtPoint(Point screenPoint);

    // Screen points to the window's own coordinates (those of its touches) and back.
    Point convertPointFromScreen(Point p) const { return toSuperviewTransform().inverted().apply(p); }
    Point convertPointToScreen(Point p) const { return toSuperviewTransform().apply(p); }

    // The page whose view fills the window; setting one makes the old one disappear and
    // the new one appear.
    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> page);

    // Delivers the touches of an event: gesture recognisers first, then the views.
    void sendEvent(Event& event);

private:
    // Whether a new touch on that view must be kept from it: a view with exclusive touch
    // takes no touch while others are down, and none goes elsewhere while it has one.
    bool blockedByExclusiveTouch(const View* hit);
    std::vector<std::weak_ptr<Touch>> activeTouches_;
    std::shared_ptr<ViewController> root_;
    double level_ = kLevelNormal;
    long order_ = 0;  // ties of level: later shown is in front
};

}  // namespace platform
