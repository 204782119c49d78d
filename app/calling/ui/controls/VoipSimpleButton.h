#pragma once
// The round button of the free-call screens: a thin ring with icon-font glyphs centred in
// it and a caption under it, drawn by the view itself. Momentary, it shows the pressed look
// while touched and reports a press 0.1 s after the finger lifts, unless the touch slid more
// than 10 points sideways; as a toggle (persistPressed) its look flips on every touch-down
// and every touch-up reports. A touch the platform cancels restores the look it had before
// and reports nothing. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

class VoipSimpleButton : public platform::View {
public:
    using PressBlock = std::function<void()>;

    // The frame is taller than wide: the ring fills a square as wide as the frame at its top,
    // the caption goes under it.
    static std::shared_ptr<VoipSimpleButton> initWithFrame(const platform::Rect& frame);
    explicit VoipSimpleButton(const platform::Rect& frame);
    std::string className() const override { return "VoipSimpleButton"; }
    std::string describeContent() const override;

    bool isPressed() const { return pressed_; }
    void setPressed(bool pressed);

    bool persistPressed() const { return persistPressed_; }
    void setPersistPressed(bool persist) { persistPressed_ = persist; }
    const std::optional<std::string>& fontIconText() const { return fontIconText_; }
    void setFontIconText(std::optional<std::string> text) { fontIconText_ = std::move(text); }
    const std::optional<std::string>& fontIconTextPressed() const { return fontIconTextPressed_; }
    void setFontIconTextPressed(std::optional<std::string> text) { fontIconTextPressed_ = std::move(text); }
    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> text) { text_ = std::move(text); }
    float scaleRatio() const { return scaleRatio_; }
    void setScaleRatio(float ratio) { scaleRatio_ = ratio; }
    const PressBlock& pressBlock() const { return pressBlock_; }
    void setPressBlock(PressBlock block) { pressBlock_ = std::move(block); }
    const std::optional<platform::Color>& bgHighlighColor() const { return bgHighlighColor_; }
    void setBgHighlighColor(std::optional<platform::Color> color) { bgHighlighColor_ = std::move(color); }
    const std::optional<platform::Color>& borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<platform::Color> color) { borderColor_ = std::move(color); }
    const platform::Color& fontIconHighlightColor() const { return fontIconHighlightColor_; }
    void setFontIconHighlightColor(const platform::Color& color) { fontIconHighlightColor_ = color; }

    const platform::Font& customFont() const { return customFont_; }
    bool touchCanceled() const { return touchCanceled_; }

    // What drawRect draws in a rectangle: the ring, the disc of the pressed look, the glyph
    // and the caption (an unset text has an empty string).
    struct Drawing {
        platform::Rect ring;
        platform::Color ringColor;
        std::optional<platform::Color> discFill;
        std::string glyph;
        platform::Color glyphColor;
        platform::Rect glyphRect;
        std::string caption;
        platform::Rect captionRect;
    };
    Drawing drawingFor(const platform::Rect& rect) const;
    void drawRect(const platform::Rect& rect) override;

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchList& touches, const platform::Event& event) override;

    // How long a momentary button stays pressed after the touch ends.
    static constexpr double kReleaseDelay = 0.1;
    // The farthest a touch may slide sideways and still count, in whole points.
    static constexpr int kSlideLimit = 10;

private:
    bool pressed_ = false;
    platform::Font customFont_;
    platform::Point touchBeginPoint_;
    bool touchCanceled_ = false;
    bool persistPressed_ = false;
    std::optional<std::string> fontIconText_, fontIconTextPressed_, text_;
    float scaleRatio_ = 1.0f;
    PressBlock pressBlock_;
    std::optional<platform::Color> bgHighlighColor_;
    std::optional<platform::Color> borderColor_;
    platform::Color fontIconHighlightColor_;
};
