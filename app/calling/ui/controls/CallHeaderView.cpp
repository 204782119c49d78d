/*
 * Steps through a list of warnings with two labels that take turns. The show methods only add to
 * the list. On a non-empty list, displayNext moves the index one step back, wrapping to the end,
 * and either sets the text straight on label1_ or, with two or more entries, has animateDisplay
 * roll label2_ up into its place. When the roll finishes, label1_ takes over label2_'s text and
 * colour and label2_ returns below the edge, so the text at rest is always on label1_.
 */
#include "app/calling/ui/controls/CallHeaderView.h"

#include "app/uikit/ScreenMetrics.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"

using platform::Color;
using platform::Rect;

std::shared_ptr<DisplayMode> DisplayMode::initWithTextAndHigh(const std::string& text, bool high) {
    auto mode = std::make_shared<DisplayMode>();
    mode->setText(text);
    mode->setHighLight(high);
    return mode;
}

std::shared_ptr<CallHeaderView> CallHeaderView::initWithFrame(const Rect& frame) {
    auto banner = std::make_shared<CallHeaderView>(frame);
    banner->build();
    return banner;
}

Rect CallHeaderView::standardFrame() { return {0, 0, screenWidth(), headerBarTopOffset() + 45}; }

// displayArea_ keeps the frame given here. The layout in build and the waiting place of label2_
// come from it, so a later change of frame does not move them.
CallHeaderView::CallHeaderView(const Rect& frame) : View(frame), displayArea_(frame) {}

void CallHeaderView::build() {
    const double top = headerBarTopOffset();
    const double w = displayArea_.size.width, h = displayArea_.size.height;
    setClipsToBounds(true);
    // Black at half strength under opaque text: dimming the text as well left a red warning
    // unreadable against the dark screen.
    setBackgroundColor(Color::rgba(0, 0, 0, 0.5));
    // With the standard frame h is top + 45, so the text area is 45 points high and starts at the
    // header's top offset.
    baseFrame_ = {16, top, w - 32, h - top};
    label1_ = std::make_shared<platform::Label>(baseFrame_);
    label1_->setBackgroundColor(Color::clearColor());
    label1_->setTextColor(Color::whiteColor());
    addSubview(label1_);
    label2_ = std::make_shared<platform::Label>(Rect{16, h, baseFrame_.size.width, baseFrame_.size.height});
    label2_->setBackgroundColor(Color::clearColor());
    label2_->setTextColor(Color::whiteColor());
    platform::ReviewExemptions::exempt(
        label2_, platform::kReviewBounds,
        "the banner clips to its bounds and the next warning waits below it until it rolls in");
    addSubview(label2_);
    contents_.reserve(3);
    setHidden(true);
}

void CallHeaderView::queue(const std::string& text, bool high) {
    // A warning repeated during a call (the network report can come many times) shows once.
    for (const auto& mode : contents_)
        if (mode->text() == text && mode->highLight() == high) return;
    contents_.push_back(DisplayMode::initWithTextAndHigh(text, high));
}

void CallHeaderView::showNeedCellularData() { queue("正在使用数据网络，每分钟约300KB", false); }
void CallHeaderView::showRoamingFee() { queue("运营商可能会收取接听或漫游费用", false); }
void CallHeaderView::showFreeGoingOut() { queue("当前剩余免费时长已不足五分钟", true); }
void CallHeaderView::chekToShowNumberHideWarning() { queue("对方非Zuvi用户，本次可能不显号", false); }
void CallHeaderView::showNetworkNotStable() { queue("当前网络不稳定，通话可能有杂音", true); }

void CallHeaderView::displayNext() {
    if (contents_.empty()) return;
    setHidden(false);
    const int count = static_cast<int>(contents_.size());
    // The index counts down from the newest: with three warnings and a start at 0, the calls give
    // 2, 1, 0 and then 2 again.
    --currentIndex_;
    // Also after a clear that left the index past a shorter new list.
    if (currentIndex_ < 0 || currentIndex_ >= count) currentIndex_ = count - 1;
    if (count >= 2) {
        animateDisplay();
        return;
    }
    // A lone warning has no other to follow, so it goes straight to the label in view.
    const auto& mode = contents_.front();
    label1_->setText(mode->text());
    if (mode->highLight()) label1_->setTextColor(highColor_);
}

void CallHeaderView::animateDisplay() {
    if (currentIndex_ < 0 || currentIndex_ >= static_cast<int>(contents_.size())) return;
    const auto& mode = contents_[static_cast<size_t>(currentIndex_)];
    label2_->setText(mode->text());
    if (mode->highLight()) label2_->setTextColor(highColor_);
    auto weak = std::weak_ptr<CallHeaderView>(std::static_pointer_cast<CallHeaderView>(shared_from_this()));
    View::animateWithDuration(
        kRollDuration,
        [this] {
            Rect up = baseFrame_;
            // One label height above the top, -45 for the standard frame, puts the old text just
            // outside the clipped area.
            up.origin.y = -up.size.height;
            label1_->setFrame(up);
            label2_->setFrame(baseFrame_);
        },
        [weak](bool finished) {
            auto self = weak.lock();
            if (!self || !finished) return;
            // Both labels jump in the same step, so nothing seems to move: label1_ lands where
            // label2_ stopped, with the same text and colour.
            self->label1_->setFrame(self->baseFrame_);
            self->label1_->setText(self->label2_->text());
            self->label1_->setTextColor(self->label2_->textColor());
            Rect below = self->baseFrame_;
            below.origin.y = self->displayArea_.size.height;
            self->label2_->setFrame(below);
            // White again, because animateDisplay sets a colour only for a highlighted warning,
            // and the red would carry over to the next plain one.
            self->label2_->setTextColor(Color::whiteColor());
        });
}

// The labels keep their text and the banner stays in view; hide is a separate call.
void CallHeaderView::clearDisplay() { contents_.clear(); }

// The queue is kept, so the next displayNext with a warning queued brings the banner back.
void CallHeaderView::hide() { setHidden(true); }
