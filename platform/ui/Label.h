#pragma once
// A read-only text view: plain or attributed text drawn by the shared text measurer,
// centred vertically in its bounds.
#include <optional>

#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"

namespace platform {

class Label : public View {
public:
    Label();
    explicit Label(const Rect& frame);
    std::string className() const override { return "Label"; }
    std::string describeContent() const override;
    // The view tree's form of a label's text.
    static std::string describeText(const std::string& text);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    // Attributed text replaces the plain text while set.
    const std::optional<AttributedText>& attributedText() const { return attributed_; }
    void setAttributedText(std::optional<AttributedText> text);

    Font font() const { return style_.font; }
    void setFont(const Font& f) {
        style_.font = f;
        setNeedsDisplay();
    }
    Color textColor() const { return style_.color; }
    void setTextColor(const Color& c) {
        style_.color = c;
        setNeedsDisplay();
    }
    std::optional<Color> highlightedTextColor() const { return highlightedColor_; }
    void setHighlightedTextColor(std::optional<Color> c) { highlightedColor_ = c; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) {
        highlighted_ = h;
        setNeedsDisplay();
    }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) {
        enabled_ = e;
        setNeedsDisplay();
    }
    TextAlignment textAlignment() const { return style_.alignment; }
    void setTextAlignment(TextAlignment a) {
        style_.alignment = a;
        setNeedsDisplay();
    }
    LineBreakMode lineBreakMode() const { return style_.lineBreakMode; }
    void setLineBreakMode(LineBreakMode m) {
        style_.lineBreakMode = m;
        setNeedsDisplay();
    }
    int numberOfLines() const { return style_.numberOfLines; }
    void setNumberOfLines(int n) {
        style_.numberOfLines = n;
        setNeedsDisplay();
    }

    // One-line text wider than the bounds is drawn in a smaller font, down to
    // minimumScaleFactor of the font's size (0: any size).
    bool adjustsFontSizeToFitWidth() const { return adjustsFont_; }
    void setAdjustsFontSizeToFitWidth(bool a) {
        adjustsFont_ = a;
        setNeedsDisplay();
    }
    double minimumScaleFactor() const { return minimumScale_; }
    void setMinimumScaleFactor(double f) {
        minimumScale_ = f;
        setNeedsDisplay();
    }
    // The font the text is drawn with after shrinking to fit.
    Font fittedFont() const;

    // The style the text is drawn with (colour as highlighted or disabled, font fitted).
    TextStyle effectiveStyle() const;
    // Where the text goes within bounds for that many lines; subclasses move it.
    virtual Rect textRectForBounds(const Rect& bounds, int numberOfLines) const;
    virtual void drawTextInRect(const Rect& rect);
    void drawRect(const Rect& rect) override;
    Size sizeThatFits(Size size) const override;

private:
    AttributedText content() const;
    std::string text_;
    std::optional<AttributedText> attributed_;
    TextStyle style_;
    std::optional<Color> highlightedColor_;
    bool highlighted_ = false, enabled_ = true;
    bool adjustsFont_ = false;
    double minimumScale_ = 0;
};

}  // namespace platform
