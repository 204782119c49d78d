#pragma once
// The dark banner across the top of the calling screen: warnings queued during a call show
// one at a time, the newest first, and with more than one the next rolls up into view at
// every displayNext (a 1-second roll). Hidden until there is something to show. A warning
// already queued is not queued again. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace platform {
class Label;
}

// One queued warning: its text and whether it asks for the highlight colour.
class DisplayMode {
public:
    static std::shared_ptr<DisplayMode> initWithTextAndHigh(const std::string& text, bool high);
    bool highLight() const { return highLight_; }
    void setHighLight(bool high) { highLight_ = high; }
    const std::string& text() const { return text_; }
    void setText(const std::string& text) { text_ = text; }

private:
    bool highLight_ = false;
    std::string text_;
};

class CallHeaderView : public platform::View {
public:
    static std::shared_ptr<CallHeaderView> initWithFrame(const platform::Rect& frame);
    // Use initWithFrame; the constructor leaves the banner empty.
    explicit CallHeaderView(const platform::Rect& frame);
    std::string className() const override { return "CallHeaderView"; }

    // The frame the calling screen gives it: the screen's width, 45 points under the
    // header's top offset.
    static platform::Rect standardFrame();

    // The warnings; queuing does not change what shows.
    void showNeedCellularData();
    void showRoamingFee();
    void showFreeGoingOut();
    void chekToShowNumberHideWarning();
    void showNetworkNotStable();

    void displayNext();
    void animateDisplay();
    // Empties the queue; the index stays.
    void clearDisplay();
    void hide();

    const std::vector<std::shared_ptr<DisplayMode>>& contents() const { return contents_; }
    int currentIndex() const { return currentIndex_; }
    const std::shared_ptr<platform::Label>& label1() const { return label1_; }
    const std::shared_ptr<platform::Label>& label2() const { return label2_; }
    platform::Rect baseFrame() const { return baseFrame_; }
    platform::Rect displayArea() const { return displayArea_; }
    const platform::Color& highColor() const { return highColor_; }

    static constexpr double kRollDuration = 1.0;

private:
    void build();
    void queue(const std::string& text, bool high);

    std::shared_ptr<platform::Label> label1_;
    std::shared_ptr<platform::Label> label2_;
    std::vector<std::shared_ptr<DisplayMode>> contents_;
    int currentIndex_ = 0;
    platform::Rect baseFrame_;
    platform::Rect displayArea_;
    platform::Color highColor_ = platform::Color::redColor();
};
