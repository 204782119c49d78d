#pragma once
// One keypad of the dial-pad page: the T9 pad (twelve NumberKeys from the package's
// NumberKeys.plist) or the QWERTY pad (38 SpecialKeys laid out here). From back to front:
// the skinned background, the gesture layer, the press view, the keys. Main thread only.
#include <memory>

#include "platform/ui/View.h"

class PhonePadKeyProtocol;
class PhonePadGestureView;
class PhonePadPressView;

class KeypadView : public platform::View {
public:
    enum Type { T9 = 0, Qwerty = 1 };

    explicit KeypadView(const platform::Rect& frame) : platform::View(frame) {}
    ~KeypadView() override;
    std::string className() const override { return "KeypadView"; }

    // Any other type builds an empty pad.
    static std::shared_ptr<KeypadView> initWithFrameAndKeyPadTypeAndDelegate(
        const platform::Rect& frame, int type, std::weak_ptr<PhonePadKeyProtocol> delegate);

    std::shared_ptr<PhonePadKeyProtocol> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PhonePadKeyProtocol> d) { delegate_ = std::move(d); }

    // The layers, null for an empty pad.
    std::shared_ptr<PhonePadGestureView> gestureView() const { return gestureView_.lock(); }
    std::shared_ptr<PhonePadPressView> pressView() const { return pressView_.lock(); }

private:
    void buildLayers(const char* backgroundStyle, bool t9);
    void buildT9();
    void buildQwerty();

    std::weak_ptr<PhonePadKeyProtocol> delegate_;
    std::weak_ptr<PhonePadGestureView> gestureView_;
    std::weak_ptr<PhonePadPressView> pressView_;
};
