#pragma once
// The status text inside the calling screen's progress circles. Two centred labels of up
// to three lines take turns: a new text fades in while the old one rises 30 points and
// fades out (1.5 s), or, highlighted, swells to 1.3 times its size and back (0.75 s +
// 0.75 s). A change that arrives while one animates waits in a queue and plays after it,
// one at a time, its block running when it starts. A forced change waits for the running
// animation, drops the queue, shows its text after 0.1 s and freezes the view against
// further changes until a new initial text. Three blinking dots sit under the text.
// Main thread only.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"

namespace platform {
class Label;
}

// A plain or attributed text.
using DisplayText = std::variant<std::string, platform::AttributedText>;

// One waiting change.
struct DisplayAttr {
    bool needHightLight = false;
    std::function<void()> block;  // may be empty
    DisplayText text;
};

class CallingAnimateTextView : public platform::View {
public:
    static constexpr double kNormalDuration = 1.5;
    static constexpr double kHighlightStepDuration = 0.75;
    static constexpr double kForceDuration = 0.1;
    static constexpr double kMainH = 30;  // how far the outgoing text rises

    static std::shared_ptr<CallingAnimateTextView> initWithFrame(const platform::Rect& frame);
    using View::View;
    std::string className() const override { return "CallingAnimateTextView"; }

    void setTextColor(const platform::Color& color);
    // Shows the text at once on the visible label, empties the queue, lifts a freeze and
    // shows the dots.
    void setInitialText(const std::string& text);
    void chaneTextChangingBlock(const std::string& text, std::function<void()> block = {});
    void highLightChangeTextChangingBlock(const std::string& text, std::function<void()> block = {});
    // The block is not used (a queued entry carries none).
    void changeAttrTextWithChangingBlock(const platform::AttributedText& text, std::function<void()> block = {});
    void hightLightChaneAttrTextWithChangingBlock(const platform::AttributedText& text,
                                                  std::function<void()> block = {});
    void forceChangeTextWithDoneBlock(const DisplayText& text, std::function<void()> done = {});
    void showIndicator();
    void hideIndicator();
    // "..." → "." → ".." → "..." while the dots show.
    void animateIndcator();
    // Freezes the view as a forced change does.
    void noChange();

    const std::shared_ptr<platform::Label>& mainLabel() const { return mainLabel_; }
    const std::shared_ptr<platform::Label>& altLabel() const { return altLabel_; }
    const std::shared_ptr<platform::Label>& indicatorLabel() const { return indicatorLabel_; }
    // The label that shows now (the one coming in while a change animates).
    std::shared_ptr<platform::Label> visibleLabel() const;
    // The text the visible label shows.
    std::string visibleText() const;
    bool isAnimating() const { return animateGoing_; }
    bool isFrozen() const { return noChange_; }
    size_t queuedChanges() const { return displayArray_.size(); }

private:
    void build();
    void change(DisplayText text, bool highlight, std::function<void()> block);
    void decideShowingAndHidingLabel();
    void normalAnimate();
    void highLightAnimate();
    void animationEnded();
    void checkRemainingChanges();
    void runForcedChange(DisplayText text, std::function<void()> done);
    static void putText(platform::Label& label, const DisplayText& text);

    std::shared_ptr<platform::Label> mainLabel_, altLabel_, indicatorLabel_;
    std::shared_ptr<platform::Label> showingLabel_, hidingLabel_;
    bool animateGoing_ = false;
    bool noChange_ = false;
    platform::Rect origFrame_;
    std::deque<DisplayAttr> displayArray_;
    // Forced changes that arrived while an animation ran, in order.
    std::vector<std::pair<DisplayText, std::function<void()>>> waitingForced_;
};
