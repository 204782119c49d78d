/*
 * Draws a line of text and, when its measured width exceeds the frame, runs it through one
 * scrolling cycle. setText decides: it measures, then either arms a one-shot delay timer that
 * leads to startTimer, or stops everything. Each tick of the repeating timer moves xOffset_ in
 * timerJob and asks for a redraw, and drawRect picks the moving or the still drawing by needFlow_.
 * Both timer callbacks capture the raw view pointer, so the timers have to be invalidated before
 * the view goes.
 */
#include "app/uikit/controls/ZVTextFlowView.h"

#include <cfloat>

#include "platform/dispatch/Timer.h"
#include "platform/ui/GraphicsContext.h"

ZVTextFlowView::ZVTextFlowView(const platform::Rect& frame, const std::string& text, const platform::Color& textColor,
                               platform::TextAlignment alignment, const platform::Font& font, float spaceWidth,
                               double timeInterval)
    : View(frame), textColor_(textColor), font_(font) {
    setBackgroundColor(platform::Color::clearColor());
    textAlignment_ = alignment;
    spaceWidth_ = spaceWidth < 0 ? 0 : spaceWidth;
    // Only a negative interval takes the default; zero is kept and replaced in startTimer.
    timeInterval_ = timeInterval < 0 ? double(0.1f) : timeInterval;
    setClipsToBounds(true);
    setText(text);
}

// The timers call back into the view: they end with it.
ZVTextFlowView::~ZVTextFlowView() {
    if (timer_) timer_->invalidate();
    cancelStartRequest();
}

void ZVTextFlowView::setText(const std::string& text) {
    // Stored first, because computeTextSize measures text_ and uses its argument only as a null
    // check.
    text_ = text;
    textSize_ = computeTextSize(&text_);
    if (textSize_.width > frame().size.width) {
        // stopTimer clears needFlow_ and drops a pending start, so it has to run before the flag
        // is set and a new delay is armed.
        stopTimer();
        needFlow_ = true;
        xOffset_ = 0;
        startRequest_ = platform::Timer::scheduled(platform::Duration(kStartDelay), false, [this](platform::Timer&) {
            startRequest_.reset();
            startTimer();
        });
    } else {
        stopTimer();
    }
    setNeedsDisplay();
}

void ZVTextFlowView::setTextColor(const platform::Color& c) {
    textColor_ = c;
    setNeedsDisplay();
}

void ZVTextFlowView::cancelStartRequest() {
    if (!startRequest_) return;
    startRequest_->invalidate();
    startRequest_.reset();
}

void ZVTextFlowView::startTimer() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    needFlow_ = true;
    xOffset_ = 0;
    firstLoop_ = true;
    wrapped_ = false;
    // A zero interval would fire without end: the run loop's shortest step stands in for it.
    double interval = timeInterval_ > 0 ? timeInterval_ : 0.0001;
    timer_ = platform::Timer::scheduled(platform::Duration(interval), true, [this](platform::Timer&) { timerJob(); });
}

void ZVTextFlowView::stopTimer() {
    needFlow_ = false;
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
        setNeedsDisplay();
    }
    cancelStartRequest();
}

void ZVTextFlowView::timerJob() {
    // firstLoop_ tells the two visits to offset 0 apart: the start of the cycle, and the return
    // that ends it.
    if (firstLoop_ && xOffset_ == 0) {
        firstLoop_ = false;  // the first tick leaves the start
    } else if (!firstLoop_ && xOffset_ == 0) {
        stopTimer();  // back at the start
        return;
    }
    xOffset_ -= 1;
    if (xOffset_ + textSize_.width <= 0) {
        // With text 100 wide and a gap of 20, tick 100 takes the offset from -100 to 20, just
        // where the second copy stood; 20 ticks later it is 0, and tick 121 stops the timer.
        xOffset_ += textSize_.width + spaceWidth_;
        wrapped_ = true;
    }
    // With a width plus gap that is not a whole number of points the offset steps over 0:
    // the cycle ends where it reaches or passes it.
    if (wrapped_ && xOffset_ <= 0) {
        xOffset_ = 0;
        wrapped_ = false;
    }
    setNeedsDisplay();
}

platform::Size ZVTextFlowView::computeTextSize(const std::string* text) const {
    if (!text) return {};
    return platform::TextMeasurer::shared().sizeOfText(text_, font_, platform::TextMeasurer::kUnbounded,
                                                       platform::LineBreakMode::WordWrap);
}

// The rectangle keeps the bottom edge of r, while its width is the full text width, which may
// reach past the view.
platform::Rect ZVTextFlowView::moveNewPointRect(platform::Point p, const platform::Rect& r) const {
    return {p.x, p.y, textSize_.width, r.size.height + r.origin.y - p.y};
}

platform::Rect ZVTextFlowView::getAnotherRectWithRect(const platform::Rect& r) const {
    return {r.origin.x + textSize_.width + spaceWidth_, r.origin.y, textSize_.width, r.size.height};
}

void ZVTextFlowView::willMoveToSuperview(platform::View* newSuperview) {
    if (newSuperview)
        setText(text_);  // a re-added view resumes scrolling
    else
        stopTimer();
}

void ZVTextFlowView::drawRect(const platform::Rect& rect) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    ctx->setFillColor(textColor_);
    double top = (rect.size.height - textSize_.height) / 2;
    platform::TextStyle s;
    s.font = font_;
    s.color = textColor_;
    s.numberOfLines = 1;
    auto& m = platform::TextMeasurer::shared();
    if (needFlow_) {
        s.lineBreakMode = platform::LineBreakMode::Clip;
        platform::Rect first = moveNewPointRect({xOffset_, top}, rect);
        m.drawText(*ctx, text_, s, first);
        // The second copy starts one gap after the first ends, so it is drawn only when that point
        // lies inside the frame.
        if (first.origin.x + first.size.width < frame().size.width - spaceWidth_)
            m.drawText(*ctx, text_, s, getAnotherRectWithRect(first));
        return;
    }
    double x = rect.origin.x;
    if (textAlignment_ == platform::TextAlignment::Center)
        x = (rect.size.width - textSize_.width) / 2;
    else if (textAlignment_ == platform::TextAlignment::Right)
        x = rect.size.width - textSize_.width;
    // Text wider than the view, as after a finished cycle, would get a negative start when
    // centred: (100 - 160) / 2 = -30. Zero keeps its beginning in view.
    if (x < 0) x = 0;
    s.lineBreakMode = platform::LineBreakMode::TruncatingTail;
    m.drawText(*ctx, text_, s, {x, top, rect.size.width, textSize_.height});
}
