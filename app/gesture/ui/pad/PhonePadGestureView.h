#pragma once
// The transparent layer under the dial-pad keys that turns a long drag into a drawn
// gesture. The keys hand it every touch phase and ask it whether the touch has become a
// gesture. With gesture dialling on, a finger that moves more than 107 points sideways or
// 56 up or down from where it touched down draws a stroke over the keypad; when it lifts,
// the stroke is recognised: a score of at most 0.45 goes to the delegate (the dial-pad
// page); a miss keeps the stroke on screen, leaves its points with the gesture model and
// posts N_GESTURE_UN_RECOGNIZER with the nearest name, which shows the bar until it hides.
//
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "app/gesture/Gesture.h"
#include "app/gesture/ui/pad/GesturePadKeyDelegate.h"
#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

class GestureModel;

class PhonePadGestureView : public platform::View, public GesturePadKeyDelegate, public SelfSkinChangeProtocol {
public:
    // A drag passes these limits (strictly) to become a gesture.
    static constexpr double kSidewaysLimit = 107;
    static constexpr double kUpDownLimit = 56;
    // The largest score that counts as recognised.
    static constexpr double kMatchThreshold = 0.45;
    static constexpr double kLineWidth = 5;

    explicit PhonePadGestureView(const platform::Rect& frame);
    ~PhonePadGestureView() override;
    std::string className() const override { return "PhonePadGestureView"; }

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchList& touches, const platform::Event& event) override;

    // Gesture dialling is on and the current (or last, missed) touch became a gesture.
    bool isGestureMode() const override { return isEnableRecognizer_ && isGestureMode_; }
    bool preGesturePadState() const override { return isPreGestureMode_; }
    bool isEnableRecognizer() const { return isEnableRecognizer_; }
    bool isEndSignalUnRecoginer() const { return isEndSignalUnRecoginer_; }

    // Clears the drawn stroke and its background and leaves gesture mode.
    void exitGestureMode();
    void refreshGesture() { exitGestureMode(); }
    void settingChanged(bool on) { isEnableRecognizer_ = on; }

    void drawRect(const platform::Rect& rect) override;
    // Keeps the style's properties; the stroke's colour is its "gestureColor". Answers NO.
    bool selfSkinChange(const std::string& style) override;

    // The stroke as drawn, in the layer's coordinates.
    const GesturePoints& currentPath() const { return currentPath_; }
    // "<name>,<score>" of the last recognition; nothing shows it.
    const std::string& caption() const { return caption_; }
    const platform::Color& gesture_color() const { return gestureColor_; }

    std::shared_ptr<PhonePadGestureDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PhonePadGestureDelegate> delegate) { delegate_ = std::move(delegate); }

    // Whether a recognition's score counts as a match (not a number and +∞ do not).
    static bool isRecognised(float score);

private:
    void startStroke();

    std::shared_ptr<GestureModel> gestureModel_;
    bool isEnableRecognizer_ = false;
    bool isGestureMode_ = false;
    bool isPreGestureMode_ = false;
    bool isEndSignalUnRecoginer_ = false;
    Strokie stroke_;
    GesturePoints currentPath_;
    platform::Point startPoint_;
    std::string caption_;
    platform::Value::Dictionary skinStyle_Dic_;
    platform::Color gestureColor_ = platform::Color::blackColor();
    std::weak_ptr<PhonePadGestureDelegate> delegate_;
};
