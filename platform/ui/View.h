#pragma once
// A rectangle of the screen: geometry in points, drawing, a place in the view tree, touches.
// Views are always held by std::shared_ptr; superviews are weak back-links.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/Responder.h"

namespace platform {

class Window;
class GestureRecognizer;

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

// Rectangle of content of that size placed in bounds by the mode.
Rect contentRectForMode(ContentMode mode, Size content, const Rect& bounds);

namespace Autoresizing {
enum : unsigned {
    None = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};
}

// Values that block animations move (see Animator).
enum class AnimatableProperty { Center, Bounds, Transform, Alpha, BackgroundColor };

class View : public Responder {
public:
    View() = default;
    explicit View(const Rect& frame);
    ~View() override;

    // Class name shown in the view tree text.
    virtual std::string className() const { return "View"; }
    // Extra words for the view tree text, e.g. text="…".
    virtual std::string describeContent() const { return ""; }

    // Geometry.
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point c);
    AffineTransform transform() const { return transform_; }
    void setTransform(const AffineTransform& t);

    // Looks.
    double alpha() const { return alpha_; }
    void setAlpha(double a);
    bool isHidden() const { return hidden_; }
    void setHidden(bool h);
    // Observers of the hidden flag, told after each change; returns a token for removal.
    int addHiddenObserver(std::function<void(View&, bool hidden)> observer);
    void removeHiddenObserver(int token);
    std::optional<Color> backgroundColor() const { return background_; }
    void setBackgroundColor(std::optional<Color> c);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool o) { opaque_ = o; }
    bool clipsToBounds() const { return clips_; }
    void setClipsToBounds(bool c) { clips_ = c; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode m) {
        contentMode_ = m;
        setNeedsDisplay();
    }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    // Layer looks: corner radius, border and shadow.
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r) { cornerRadius_ = r; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w) { borderWidth_ = w; }
    Color borderColor() const { return borderColor_; }
    void setBorderColor(const Color& c) { borderColor_ = c; }
    Color shadowColor() const { return shadowColor_; }
    void setShadowColor(const Color& c) { shadowColor_ = c; }
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double o) { shadowOpacity_ = o; }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s) { shadowOffset_ = s; }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double r) { shadowRadius_ = r; }

    // Touch handling switches.
    bool isUserInteractionEnabled() const { return interaction_; }
    void setUserInteractionEnabled(bool e) { interaction_ = e; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool e) { exclusiveTouch_ = e; }
    bool isMultipleTouchEnabled() const { return multipleTouch_; }
    void setMultipleTouchEnabled(bool e) { multipleTouch_ = e; }

    // Autoresizing of subviews when this view's size changes.
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned m) { autoresizingMask_ = m; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool a) { autoresizesSubviews_ = a; }

    // Hierarchy.
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    std::shared_ptr<Window> window() const;
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubviewAtIndex(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewAboveSubview(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewBelowSubview(const std::shared_ptr<View>& view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubviewAtIndexWithSubviewAtIndex(size_t a, size_t b);
    bool isDescendantOfView(const View* view) const;  // true for the view itself
    std::shared_ptr<View> viewWithTag(int tag);       // this view or a descendant, depth first

    // Layout pass.
    void setNeedsLayout() { needsLayout_ = true; }
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();  // this view and its subtree
    virtual void layoutSubviews() {}
    virtual Size sizeThatFits(Size size) const {
        (void)size;
        return bounds_.size;
    }
    void sizeToFit();

    // Drawing pass: drawRect draws the view's own content into GraphicsContext::current(),
    // in bounds coordinates, over the background and under the subviews.
    void setNeedsDisplay() { needsDisplay_ = true; }
    bool needsDisplay() const { return needsDisplay_; }
    void clearNeedsDisplay() { needsDisplay_ = false; }
    virtual void drawRect(const Rect& rect) { (void)rect; }

    // Hit testing, in this view's bounds coordinates.
    virtual std::shared_ptr<View> hitTest(Point point, const Event* event);
    virtual bool pointInside(Point point, const Event* event) const;

    // Coordinate conversion; nullptr stands for the window (the root of the tree).
    Point convertPointToView(Point p, const View* to) const;
    Point convertPointFromView(Point p, const View* from) const;
    Rect convertRectToView(const Rect& r, const View* to) const;
    Rect convertRectFromView(const Rect& r, const View* from) const;

    // Gesture recognisers attached to this view.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // Responder chain: a controller may stand between a view and its superview.
    std::shared_ptr<Responder> nextResponder() const override;
    void setNextResponderOverride(std::weak_ptr<Responder> r) { nextOverride_ = std::move(r); }

    // Keyed layer animations; a new one under a used key replaces (stops) the old one.
    void addAnimation(LayerAnimation animation, const std::string& key);
    void removeAnimationForKey(const std::string& key);
    // Removes the keyed animations and stops the block animations of this view.
    void removeAllAnimations();
    const LayerAnimation* animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;

    // Values as shown now, with running block animations applied.
    Point presentationCenter() const;
    Rect presentationBounds() const;
    AffineTransform presentationTransform() const;
    double presentationAlpha() const;
    std::optional<Color> presentationBackgroundColor() const;

    // Block animations (see Animator for the options).
    static void animateWithDuration(double duration, const std::function<void()>& animations,
                                    std::function<void(bool finished)> completion = {});
    static void animateWithDuration(double duration, double delay, unsigned options,
                                    const std::function<void()>& animations,
                                    std::function<void(bool finished)> completion = {});
    static void performWithoutAnimation(const std::function<void()>& actions);

    // Hooks for subclasses.
    virtual void didAddSubview(View* subview) { (void)subview; }
    virtual void willRemoveSubview(View* subview) { (void)subview; }
    virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) { (void)newWindow; }
    virtual void didMoveToWindow() {}

    // Transform from this view's bounds coordinates to its superview's.
    AffineTransform toSuperviewTransform() const;

private:
    friend class Window;
    void noteChange(AnimatableProperty p);
    void detachChild(View* child);
    void insertAt(const std::shared_ptr<View>& view, size_t index);
    void insertNextTo(const std::shared_ptr<View>& view, const View* sibling, bool above);
    void resizeSubviews(Size oldSize);
    void autoresize(Size oldSuperSize, Size newSuperSize);
    void notifyWillMoveToWindow(Window* newWindow);
    void notifyDidMoveToWindow();
    void stopLayerAnimation(const std::string& key, bool finished);

    Point center_;
    Rect bounds_;
    AffineTransform transform_;
    double alpha_ = 1;
    bool hidden_ = false;
    std::optional<Color> background_;
    bool opaque_ = true;
    bool clips_ = false;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    int tag_ = 0;
    double cornerRadius_ = 0, borderWidth_ = 0;
    Color borderColor_ = Color::blackColor();
    Color shadowColor_ = Color::blackColor();
    double shadowOpacity_ = 0, shadowRadius_ = 3;
    Size shadowOffset_{0, -3};
    bool interaction_ = true, exclusiveTouch_ = false, multipleTouch_ = false;
    unsigned autoresizingMask_ = Autoresizing::None;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true, needsDisplay_ = true;

    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::weak_ptr<Responder> nextOverride_;
    std::vector<std::pair<int, std::function<void(View&, bool)>>> hiddenObservers_;
    int nextObserverToken_ = 1;

    struct KeyedAnimation {
        LayerAnimation animation;
        int timer = 0;
    };
    std::map<std::string, KeyedAnimation> layerAnimations_;
};

}  // namespace platform
