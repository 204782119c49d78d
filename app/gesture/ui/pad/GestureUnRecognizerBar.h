#pragma once
// The bar the dial-pad page shows after a drawn stroke was not recognised: on the left
// "Add a gesture" (opens the gesture editor with the stroke), on the right the nearest
// stored gesture (runs it) or "Cancel". It shows on N_GESTURE_UN_RECOGNIZER for 3 seconds
// after the last miss and hides early on N_GESTURE_HIDE_UNREGN_BAR or a button; every way
// of hiding posts N_UN_RECOGNIZER_EXIT_BAR, so the layer's stroke goes with it.
//
// Main thread only.
#include <memory>
#include <string>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/View.h"

class ZVLabelUIButton;

namespace platform {
class Timer;
}

class GestureUnRecognizerBar : public platform::View, public SelfSkinChangeProtocol {
public:
    static constexpr double kShowSeconds = 3.0;

    static std::shared_ptr<GestureUnRecognizerBar> initWithFrame(const platform::Rect& frame);
    explicit GestureUnRecognizerBar(const platform::Rect& frame);
    ~GestureUnRecognizerBar() override;
    std::string className() const override { return "GestureUnRecognizerBar"; }

    // Fills the right button with the named gesture ("" or nothing: "Cancel") and shows
    // the bar for 3 seconds.
    void reloadGestureBtn(const std::string& name);
    // The right button: runs the gesture on the dial pad, or just hides.
    void excuteAction();
    // The left button: opens the gesture editor with the unrecognised stroke.
    void ceateNewGesture();
    // Hides, drops the timed hiding, tells the layer.
    void disAppearBar();
    // The timed hiding.
    void disAppearBar_auto();

    bool selfSkinChange(const std::string& style) override;

    const std::shared_ptr<ZVLabelUIButton>& leftBtn() const { return leftBtn_; }
    const std::shared_ptr<ZVLabelUIButton>& gestureBtn() const { return gestureBtn_; }
    const std::string& keyName() const { return keyName_; }

private:
    void build();
    void cancelTimer();

    std::shared_ptr<ZVLabelUIButton> leftBtn_;
    std::shared_ptr<ZVLabelUIButton> gestureBtn_;
    std::string keyName_;
    std::shared_ptr<platform::Timer> timer_;
};
