#pragma once
// The in-call tone keypad: twelve round keys (1 to 9, *, 0, #) in four rows of three, drawn
// as thin white rings on a clear background. A touch-down on a key reports its character at
// once and fills the ring white with the character in blue; after the touch ends the blue
// fades out in ten steps over 0.2 s. Sliding and holding report nothing more. The keypad
// makes no sound. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace platform {
class Timer;
}

class CallKeyboardDelegate {
public:
    virtual ~CallKeyboardDelegate() = default;
    virtual void onKeyPressed(const std::string& key) = 0;
};

class CallKeyboard : public platform::View {
public:
    static std::shared_ptr<CallKeyboard> initWithFrameAndDelegate(const platform::Rect& frame,
                                                                  std::weak_ptr<CallKeyboardDelegate> delegate);
    CallKeyboard(const platform::Rect& frame, std::weak_ptr<CallKeyboardDelegate> delegate);
    ~CallKeyboard() override;
    std::string className() const override { return "CallKeyboard"; }
    std::string describeContent() const override;

    void drawRect(const platform::Rect& rect) override;
    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchList& touches, const platform::Event& event) override;

    // The fade's steps.
    void animateRefresh();
    void calculateAnimateColor();
    void clearTouch();

    // The key a touch at that point (in the keypad) reports: an index into numbers(), or
    // none outside the touch rectangle.
    std::optional<int> keyIndexAt(platform::Point point) const;
    // A key's square.
    platform::Rect keyRect(int index) const;

    float width() const { return width_; }
    float hGap() const { return hGap_; }
    float vGap() const { return vGap_; }
    float hPadding() const { return hPadding_; }
    float vPadding() const { return vPadding_; }
    const std::vector<std::string>& numbers() const { return numbers_; }
    const platform::Font& font() const { return font_; }
    platform::Size caracterSize() const { return caracterSize_; }
    const std::optional<std::string>& touchCharacter() const { return touchCharacter_; }
    const platform::Color& hightlightColor() const { return hightlightColor_; }
    const platform::Color& animateColor() const { return animateColor_; }
    float colorAlpha() const { return colorAlpha_; }
    bool isFading() const { return timer_ != nullptr; }

    static constexpr double kFadeStep = 0.02;
    static constexpr int kFadeSteps = 10;

private:
    void stopTimer();

    float width_ = 0, hGap_ = 0, vGap_ = 0, hPadding_ = 0, vPadding_ = 0;
    std::vector<std::string> numbers_;
    platform::Size caracterSize_;
    platform::Font font_;
    std::optional<std::string> touchCharacter_;
    std::weak_ptr<CallKeyboardDelegate> delegate_;
    platform::Color hightlightColor_;
    platform::Color animateColor_;
    float colorAlpha_ = 1;
    std::shared_ptr<platform::Timer> timer_;
    int32_t tick_ = 0;
};
