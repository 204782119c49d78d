/*
 * Shows changing status texts by cross-fading two stacked labels, whose alpha values tell which of
 * them is in view. Ordinary changes all pass through change(), which drops, queues or starts them;
 * the end of each animation calls animationEnded(), which starts what is waiting. Forced changes
 * take their own path and go ahead of the queue. Completions hold the labels strongly but the view
 * weakly, so a view may go away during an animation. Views must be made with initWithFrame(),
 * since the labels do not exist before build().
 */
#include "app/calling/ui/views/CallingAnimateTextView.h"

#include "app/uikit/ScreenMetrics.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Label.h"
#include "platform/dispatch/SequenceChecker.h"

using platform::AffineTransform;
using platform::Label;
using platform::Rect;

namespace {

std::shared_ptr<Label> makeTextLabel(const Rect& frame, const platform::Font& font, const platform::Color& color) {
    auto label = std::make_shared<Label>(frame);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setNumberOfLines(3);
    label->setBackgroundColor(platform::Color::clearColor());
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

// Touches go on being delivered while the labels move.
constexpr unsigned kAnimationOptions =
    platform::AnimationOption::LayoutSubviews | platform::AnimationOption::AllowUserInteraction;

}  // namespace

std::shared_ptr<CallingAnimateTextView> CallingAnimateTextView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<CallingAnimateTextView>(frame);
    view->build();
    return view;
}

void CallingAnimateTextView::build() {
    const double s = screenWidth() / 360.0;
    const double w = bounds().size.width, h = bounds().size.height;
    setBackgroundColor(platform::Color::clearColor());
    const auto font = platform::Font::systemFont(19 * s);
    const auto color = platform::Color::rgba(0.2, 0.2, 0.2, 1);
    mainLabel_ = makeTextLabel({0, 0, w, h}, font, color);
    altLabel_ = makeTextLabel({0, 0, w, h}, font, color);
    // Exactly 0, because visibleLabel() and decideShowingAndHidingLabel() compare alpha with 0 to
    // find the label in use.
    altLabel_->setAlpha(0);
    // The resting place of both labels, to which a forced change returns them.
    origFrame_ = mainLabel_->frame();
    indicatorLabel_ = makeTextLabel({0, h / 2 + 30 * s, w, 20}, font, color);
    indicatorLabel_->setNumberOfLines(1);
    indicatorLabel_->setText("...");
    addSubview(mainLabel_);
    addSubview(altLabel_);
    addSubview(indicatorLabel_);
}

void CallingAnimateTextView::setTextColor(const platform::Color& color) {
    mainLabel_->setTextColor(color);
    altLabel_->setTextColor(color);
    indicatorLabel_->setTextColor(color);
}

std::shared_ptr<Label> CallingAnimateTextView::visibleLabel() const {
    // Animated values are end values at once: while a change runs, the incoming label.
    return mainLabel_->alpha() == 0 ? altLabel_ : mainLabel_;
}

// Attributed text comes first; putText() clears it when it sets a plain one, so an old attributed
// text cannot hide a newer plain text.
std::string CallingAnimateTextView::visibleText() const {
    auto label = visibleLabel();
    return label->attributedText() ? label->attributedText()->string() : label->text();
}

// The freeze is lifted before showIndicator(), which would otherwise do nothing. A running
// animation is not stopped: its incoming label gets the new text, and changes sent before it ends
// still queue.
void CallingAnimateTextView::setInitialText(const std::string& text) {
    putText(*visibleLabel(), text);
    noChange_ = false;
    showIndicator();
    displayArray_.clear();
}

void CallingAnimateTextView::chaneTextChangingBlock(const std::string& text, std::function<void()> block) {
    change(text, false, std::move(block));
}

void CallingAnimateTextView::highLightChangeTextChangingBlock(const std::string& text, std::function<void()> block) {
    change(text, true, std::move(block));
}

void CallingAnimateTextView::changeAttrTextWithChangingBlock(const platform::AttributedText& text,
                                                             std::function<void()>) {
    change(text, false, {});
}

void CallingAnimateTextView::hightLightChaneAttrTextWithChangingBlock(const platform::AttributedText& text,
                                                                      std::function<void()> block) {
    change(text, true, std::move(block));
}

void CallingAnimateTextView::change(DisplayText text, bool highlight, std::function<void()> block) {
    platform::checkOnMainThread("CallingAnimateTextView::change");
    // A frozen view drops the change altogether; its block does not run either.
    if (noChange_) return;
    if (animateGoing_) {
        displayArray_.push_back({highlight, std::move(block), std::move(text)});
        return;
    }
    // Runs when the change starts, not when it is sent, and while the old text is still the one on
    // show.
    if (block) block();
    decideShowingAndHidingLabel();
    // The incoming label is still transparent here, so its text can be replaced without being
    // seen.
    putText(*showingLabel_, text);
    if (highlight)
        highLightAnimate();
    else
        normalAnimate();
}

// Must run before the animation is set up: alpha takes its end value at once, so afterwards the
// same test would pick the labels the other way round.
void CallingAnimateTextView::decideShowingAndHidingLabel() {
    if (mainLabel_->alpha() == 0) {
        showingLabel_ = mainLabel_;
        hidingLabel_ = altLabel_;
    } else {
        showingLabel_ = altLabel_;
        hidingLabel_ = mainLabel_;
    }
}

void CallingAnimateTextView::normalAnimate() {
    animateGoing_ = true;
    auto showing = showingLabel_, hiding = hidingLabel_;
    // The outgoing label's frame is kept because the animation moves it: from y = 0 it rises to
    // -30, and the completion puts it back to 0 once it is invisible, ready to be the next
    // incoming label.
    const Rect f = hiding->frame();
    std::weak_ptr<CallingAnimateTextView> weak = std::static_pointer_cast<CallingAnimateTextView>(shared_from_this());
    View::animateWithDuration(
        kNormalDuration, 0, kAnimationOptions,
        [&] {
            showing->setAlpha(1);
            hiding->setFrame({0, f.origin.y - kMainH, f.size.width, f.size.height});
            hiding->setAlpha(0);
        },
        [weak, showing, hiding, f](bool) {
            hiding->setFrame(f);
            hiding->setAlpha(0);
            showing->setAlpha(1);
            if (auto self = weak.lock()) self->animationEnded();
        });
}

void CallingAnimateTextView::highLightAnimate() {
    // Stays set through both steps, since only the end of the second calls animationEnded(). The
    // whole change thus takes 0.75 + 0.75 = 1.5 s, as long as a normal one.
    animateGoing_ = true;
    auto showing = showingLabel_, hiding = hidingLabel_;
    const Rect f = hiding->frame();
    std::weak_ptr<CallingAnimateTextView> weak = std::static_pointer_cast<CallingAnimateTextView>(shared_from_this());
    View::animateWithDuration(
        kHighlightStepDuration, 0, kAnimationOptions,
        [&] {
            showing->setAlpha(1);
            showing->setTransform(AffineTransform::scale(1.3, 1.3));
            hiding->setFrame({0, f.origin.y - kMainH, f.size.width, f.size.height});
            hiding->setAlpha(0);
        },
        [weak, showing, hiding, f](bool) {
            hiding->setFrame(f);
            hiding->setAlpha(0);
            // Started from the first step's completion so that the shrinking follows the swelling
            // instead of overlapping it.
            View::animateWithDuration(
                kHighlightStepDuration, 0, kAnimationOptions,
                [&] { showing->setTransform(AffineTransform::identity()); },
                [weak](bool) {
                    if (auto self = weak.lock()) self->animationEnded();
                });
        });
}

void CallingAnimateTextView::animationEnded() {
    // Cleared first, or the change started below would see an animation running and go back into
    // the queue.
    animateGoing_ = false;
    if (!waitingForced_.empty()) {
        // Forced changes sent during the animation run now, in the order sent.
        auto forced = std::move(waitingForced_);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly.
        waitingForced_.clear();
        for (auto& [text, done] : forced) runForcedChange(std::move(text), std::move(done));
        return;
    }
    checkRemainingChanges();
}

// Starts one queued change at most; its own ending comes back here for the next. With normal
// changes A, B and C sent together, A starts at 0 s, B at 1.5 s and C at 3 s. The entry leaves the
// queue before it is replayed, so its block finds only the later ones there.
void CallingAnimateTextView::checkRemainingChanges() {
    if (displayArray_.empty() || noChange_) return;
    DisplayAttr next = std::move(displayArray_.front());
    displayArray_.pop_front();
    if (std::holds_alternative<std::string>(next.text)) {
        const auto& text = std::get<std::string>(next.text);
        if (next.needHightLight)
            highLightChangeTextChangingBlock(text, std::move(next.block));
        else
            chaneTextChangingBlock(text, std::move(next.block));
    } else {
        const auto& text = std::get<platform::AttributedText>(next.text);
        if (next.needHightLight)
            hightLightChaneAttrTextWithChangingBlock(text, std::move(next.block));
        else
            changeAttrTextWithChangingBlock(text);
    }
}

void CallingAnimateTextView::forceChangeTextWithDoneBlock(const DisplayText& text, std::function<void()> done) {
    // Freezes at once, even if the forced text has to wait, so changes sent in between are dropped
    // and the queue does not resume.
    noChange_ = true;
    if (animateGoing_) {
        waitingForced_.emplace_back(text, std::move(done));
        return;
    }
    runForcedChange(text, std::move(done));
}

// Brings the main label back as the visible one, whichever was showing, and sets its text when the
// 0.1 s are over; done runs after that. The completion holds the label and not the view, so both
// happen even if the view is gone.
void CallingAnimateTextView::runForcedChange(DisplayText text, std::function<void()> done) {
    displayArray_.clear();
    auto main = mainLabel_, alt = altLabel_;
    const Rect orig = origFrame_;
    View::animateWithDuration(
        kForceDuration, 0, kAnimationOptions,
        [&] {
            main->setFrame(orig);
            alt->setFrame(orig);
            main->setAlpha(1);
            alt->setAlpha(0);
        },
        [main, text = std::move(text), done = std::move(done)](bool) {
            putText(*main, text);
            if (done) done();
        });
}

void CallingAnimateTextView::showIndicator() {
    // A frozen view keeps its dots as they are; hiding them is still possible.
    if (noChange_) return;
    indicatorLabel_->setHidden(false);
}

void CallingAnimateTextView::hideIndicator() { indicatorLabel_->setHidden(true); }

void CallingAnimateTextView::animateIndcator() {
    if (indicatorLabel_->isHidden()) return;
    // The length of the text is the only state: 3 becomes 1, 1 becomes 2, 2 becomes 3. There is no
    // timer here, so the caller sets the pace.
    switch (indicatorLabel_->text().size()) {
    case 3: indicatorLabel_->setText("."); break;
    case 1: indicatorLabel_->setText(".."); break;
    case 2: indicatorLabel_->setText("..."); break;
    default: break;
    }
}

// A running animation still plays to its end, but nothing queued follows it. setInitialText()
// lifts the freeze.
void CallingAnimateTextView::noChange() { noChange_ = true; }

void CallingAnimateTextView::putText(Label& label, const DisplayText& text) {
    if (const auto* plain = std::get_if<std::string>(&text)) {
        // Cleared because visibleText() prefers an attributed text whenever there is one.
        label.setAttributedText(std::nullopt);
        label.setText(*plain);
    } else {
        label.setAttributedText(std::get<platform::AttributedText>(text));
    }
}
