/*
 * Ties the highlight to the touch and the text colour to whether interaction is enabled.
 */
#include "app/uikit/controls/CustomUILabel.h"

void CustomUILabel::touchesBegan(const platform::TouchList&, const platform::Event&) { setHighlighted(true); }

void CustomUILabel::touchesEnded(const platform::TouchList&, const platform::Event&) {
    setHighlighted(false);
    if (pressBlock_) {
        auto block = pressBlock_;  // the block may replace itself
        block();
    }
}

void CustomUILabel::setUserInteractionEnabled(bool enabled) {
    platform::Label::setUserInteractionEnabled(enabled);
    // Must run before the colour is changed, and only once; otherwise a second disable would
    // record the disabled colour as the original.
    if (!originalColor_) originalColor_ = textColor();
    const auto& c = enabled ? originalColor_ : disableColor_;
    // An empty colour is the platform's default.
    setTextColor(c.value_or(platform::TextStyle{}.color));
}
