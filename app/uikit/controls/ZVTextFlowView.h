#pragma once
// One line of text. Text that fits is drawn still (left, centred or right); text wider
// than the view waits two seconds, then scrolls left one point per tick with a second copy
// following after a gap, and stops once the text is back at its starting place. Main
// thread: the timers run on the run loop of the thread that set the text.
#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"

namespace platform {
class Timer;
}

class ZVTextFlowView : public platform::View {
public:
    static constexpr double kStartDelay = 2.0;

    ZVTextFlowView(const platform::Rect& frame, const std::string& text, const platform::Color& textColor,
                   platform::TextAlignment alignment, const platform::Font& font, float spaceWidth,
                   double timeInterval);
    ~ZVTextFlowView() override;
    std::string className() const override { return "ZVTextFlowView"; }
    std::string describeContent() const override { return "text=\"" + text_ + "\""; }

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const platform::Color& textColor() const { return textColor_; }
    void setTextColor(const platform::Color& c);
    const platform::Font& font() const { return font_; }
    // Measured at the next setText.
    void setFont(const platform::Font& f) { font_ = f; }

    void startTimer();
    void stopTimer();
    void timerJob();
    // The stored text's size in the font, unconstrained; zero for no text.
    virtual platform::Size computeTextSize(const std::string* text) const;
    platform::Rect moveNewPointRect(platform::Point p, const platform::Rect& r) const;
    platform::Rect getAnotherRectWithRect(const platform::Rect& r) const;

    void willMoveToSuperview(platform::View* newSuperview) override;
    void drawRect(const platform::Rect& rect) override;

    // State, for the page and tests.
    bool needFlow() const { return needFlow_; }
    bool isScrolling() const { return timer_ != nullptr; }
    bool isWaiting() const { return startRequest_ != nullptr; }
    float xOffset() const { return xOffset_; }
    platform::Size textSize() const { return textSize_; }
    float spaceWidth() const { return spaceWidth_; }
    double timeInterval() const { return timeInterval_; }

private:
    void cancelStartRequest();

    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<platform::Timer> startRequest_;
    bool needFlow_ = false;
    float xOffset_ = 0;
    platform::Size textSize_;
    platform::TextAlignment textAlignment_ = platform::TextAlignment::Left;
    float spaceWidth_ = 0;
    double timeInterval_ = 0.1;
    bool firstLoop_ = false;
    // The first copy has left the view and the following one became the first.
    bool wrapped_ = false;
    std::string text_;
    platform::Color textColor_;
    platform::Font font_;
};
