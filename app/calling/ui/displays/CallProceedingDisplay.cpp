/*
 * Drives two nested views: breathingView_ draws the circles and stateView_, inside it, animates
 * the status text. Most show methods hand stateView_ a new text, often with a block that sets the
 * colour or the indicator. The views exist only after initWithHostViewAndDisplayArea, so that
 * comes before every other call that touches them. The stored isPal_, originalMinute_,
 * isBackCall_, promotion_ and displayingPromotion_ decide which text is shown and how. The fee
 * reminder and its flying label are added to the holder view instead, beside the circles.
 */
#include "app/calling/ui/displays/CallProceedingDisplay.h"

#include "app/calling/ui/views/CallFeeReminderView.h"
#include "app/calling/ui/views/VoipTopSectionMiddleView.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/dispatch/SequenceChecker.h"

using platform::AttributedText;
using platform::L;
using platform::Rect;

namespace {

// The text with its first occurrence of `part` in a run of its own.
AttributedText withStyledPart(const std::string& text, const std::string& part, std::optional<platform::Font> font,
                              std::optional<platform::Color> color) {
    AttributedText out;
    // An empty part would be found at position 0, so it is treated as not found and the whole text
    // stays one plain run.
    const size_t at = part.empty() ? std::string::npos : text.find(part);
    if (at == std::string::npos) {
        out.runs.push_back({text, {}, {}, false});
        return out;
    }
    // The runs before and after are added only when they have text, so a part at either end leaves
    // no empty run. For example, "a12b" with part "12" gives "a", "12" and "b", while "12b" gives
    // just two runs.
    if (at > 0) out.runs.push_back({text.substr(0, at), {}, {}, false});
    out.runs.push_back({part, font, color, false});
    if (at + part.size() < text.size()) out.runs.push_back({text.substr(at + part.size()), {}, {}, false});
    return out;
}

constexpr const char* kPalIncoming = "Zuvi用户来电";
constexpr const char* kIsPal = "对方是Zuvi用户";
constexpr const char* kIsNotPal = "对方非Zuvi用户";
constexpr const char* kWaitCallBack = "等待400来电";
constexpr const char* kCallBackMode = "回拨模式";

}  // namespace

platform::Color CallProceedingDisplay::palColor() {
    // The divisor must stay a floating-point number: 15 / 255 in integers would be 0.
    return platform::Color::rgba(15 / 255.0, 116 / 255.0, 217 / 255.0);
}
platform::Color CallProceedingDisplay::errorColor() { return platform::Color::rgba(0.6, 0, 0.4); }

// Sizes are designed for a screen 360 wide, where the factor is 1; at 414 it is 1.15, so a
// 34-point font becomes 39.1.
double CallProceedingDisplay::scale() const { return screenWidth() / 360.0; }

std::shared_ptr<CallProceedingDisplay> CallProceedingDisplay::initWithHostViewAndDisplayArea(
    const std::shared_ptr<platform::View>& holder, const Rect& area) {
    // A shared_ptr has to own the display, because showCallFeeRemindWithRemainingMin uses
    // weak_from_this, which gives an empty pointer otherwise.
    auto d = std::make_shared<CallProceedingDisplay>();
    // The holder is kept weakly, so the display does not keep its host view alive, and each later
    // use locks it first.
    d->holderView_ = holder;
    d->breathingView_ = VoipTopSectionMiddleView::initWithFrame(area);
    if (holder) holder->addSubview(d->breathingView_);
    d->breathingView_->setInnerCircleImage(ZVDialerResourceManager::getImage("voip_middle_view_basic_bg@2x.png"));
    const double w = area.size.width;
    // The text view is a square of side t centred in a square of side w, in the circles' own
    // coordinates, so the area's origin plays no part. With w = 300 and a scale of 1, t is 250 and
    // the inset 25. On a screen less than 500 high t grows to 260 and the inset shrinks to 20.
    double t = w - 50 * d->scale();
    if (screenHeight() < 500) t += 10;
    d->stateView_ = CallingAnimateTextView::initWithFrame({(w - t) / 2, (w - t) / 2, t, t});
    d->breathingView_->addSubview(d->stateView_);
    // The reason quotes palColor and errorColor as numbers (0.6 * 255 = 153, 0.4 * 255 = 102), so
    // it has to change together with them.
    for (const auto& label : {d->stateView_->mainLabel(), d->stateView_->altLabel(), d->stateView_->indicatorLabel()})
        platform::ReviewExemptions::exempt(label, platform::kReviewContrast,
                                           "the design draws the state in palColor RGB (15, 116, 217) and errorColor "
                                           "RGB (153, 0, 102) over the inner circle, which it colours "
                                           "outgoing_circle_inner_color at alpha 0.5 over its picture");
    return d;
}

// An incoming call starts with a fixed text in palColor, and every other mode with the connecting
// text in the view's current colour. The breathing begun here goes on until stop.
void CallProceedingDisplay::proceedingWithCallMode(int32_t callMode) {
    platform::checkOnMainThread("CallProceedingDisplay::proceedingWithCallMode");
    callMode_ = callMode;
    std::string text;
    if (callMode == 1) {
        stateView_->setTextColor(palColor());
        text = kPalIncoming;
    } else {
        text = L("voip_outgoing_connect_server");
    }
    stateView_->setInitialText(text);
    breathingView_->beginBreathing();
}

void CallProceedingDisplay::showQueryZuvi() { stateView_->chaneTextChangingBlock(L("voip_outgoing_query_is_zuvi")); }

void CallProceedingDisplay::showQueryResultIsPalOrNot(bool isPal) {
    // The block gets a weak pointer, here and in the other show methods, so that a block held by
    // the text view does not keep that same view alive.
    std::weak_ptr<CallingAnimateTextView> view = stateView_;
    if (isPal) {
        stateView_->highLightChangeTextChangingBlock(kIsPal, [view] {
            if (auto v = view.lock()) {
                v->setTextColor(palColor());
                v->hideIndicator();
            }
        });
    } else {
        stateView_->chaneTextChangingBlock(kIsNotPal, [view] {
            if (auto v = view.lock()) v->hideIndicator();
        });
    }
    // Kept for checkExchangeDisplayPromotionWithRemainingMinu, which returns from a promotion to
    // the free-call note for a pal and to the minutes for anyone else.
    isPal_ = isPal;
}

void CallProceedingDisplay::showBackCallDecided() {
    std::weak_ptr<CallingAnimateTextView> view = stateView_;
    stateView_->chaneTextChangingBlock(kWaitCallBack, [view] {
        if (auto v = view.lock()) v->showIndicator();
    });
}

void CallProceedingDisplay::showRinging() {
    std::weak_ptr<CallingAnimateTextView> view = stateView_;
    stateView_->chaneTextChangingBlock(L("voip_ringing"), [view] {
        if (auto v = view.lock()) v->showIndicator();
    });
}

void CallProceedingDisplay::showPalNotDecide() {
    std::weak_ptr<CallingAnimateTextView> view = stateView_;
    stateView_->chaneTextChangingBlock(L("voip_pal_not_decide"), [view] {
        if (auto v = view.lock()) v->setTextColor(palColor());
    });
}

void CallProceedingDisplay::showBackCall() { stateView_->chaneTextChangingBlock(kCallBackMode); }

AttributedText CallProceedingDisplay::getRemainningMinutes(int32_t minutes) const {
    const std::string n = std::to_string(minutes);
    const std::string text = L("voip_outgoing_remaining_time") + "\n" + n + "\n " + L("minutes");
    // The number is looked up as text, so the run that gets the large font is exactly its digits.
    // The style can yield no colour, in which case the run carries only the font.
    return withStyledPart(text, n, platform::Font::systemFont(34 * scale()),
                          ZVDialerResourceManager::getColorForStyle("outgoing_circle_minutes_color"));
}

void CallProceedingDisplay::showRemainingMinutes(int32_t minutes) {
    const auto text = getRemainningMinutes(minutes);
    // originalMinute_ is -1 until it is set, so before that a count of zero or more takes the
    // plain change and leaves the indicator alone.
    if (minutes == originalMinute_) {
        std::weak_ptr<CallingAnimateTextView> view = stateView_;
        stateView_->hightLightChaneAttrTextWithChangingBlock(text, [view] {
            if (auto v = view.lock()) v->hideIndicator();
        });
    } else {
        stateView_->changeAttrTextWithChangingBlock(text);
    }
    // The limit is exclusive: 5 minutes leave the circles as they are, 4 recolour them. If the
    // style has no such colour, they also stay unchanged.
    if (minutes < 5 && !isBackCall_) {
        if (auto color = ZVDialerResourceManager::getColorForStyle("outgoing_circle_error_color"))
            breathingView_->setCircleColor(*color);
    }
}

void CallProceedingDisplay::showFreeCallShouldHighlight(bool highlight) {
    const std::string second = L("voip_outgoing_zuvi_call2");
    // Only the second line stands out, and by size alone, since no colour is given for it.
    const auto text = withStyledPart(L("voip_outgoing_zuvi_call1") + "\n" + second, second,
                                     platform::Font::systemFont(34 * scale()), std::nullopt);
    if (highlight) {
        std::weak_ptr<CallingAnimateTextView> view = stateView_;
        stateView_->hightLightChaneAttrTextWithChangingBlock(text, [view] {
            if (auto v = view.lock()) v->hideIndicator();
        });
    } else {
        stateView_->changeAttrTextWithChangingBlock(text);
    }
}

// Each call flips the flag and shows the other side, so with the flag at its initial false the
// first call shows the promotion and the second the minutes or the note. An empty promotion
// returns before the flip, leaving text and flag untouched.
void CallProceedingDisplay::checkExchangeDisplayPromotionWithRemainingMinu(int32_t minutes) {
    if (promotion_.empty()) return;
    displayingPromotion_ = !displayingPromotion_;
    if (displayingPromotion_)
        stateView_->chaneTextChangingBlock(promotion_);
    else if (isPal_)
        showFreeCallShouldHighlight(false);
    else
        showRemainingMinutes(minutes);
}

void CallProceedingDisplay::animateIndicator() { stateView_->animateIndcator(); }

void CallProceedingDisplay::stop() { breathingView_->stopBreathing(); }

void CallProceedingDisplay::hideDisplay() {
    auto circles = breathingView_;
    auto text = stateView_;
    // The block captures the locals by reference, so it must run before animateWithDuration
    // returns. Only the alpha changes: the views stay in place for showDisplay to fade in again.
    platform::View::animateWithDuration(0.2, [&] {
        circles->setAlpha(0);
        text->setAlpha(0);
    });
}

void CallProceedingDisplay::showDisplay() {
    auto circles = breathingView_;
    auto text = stateView_;
    platform::View::animateWithDuration(0.5, 0, platform::AnimationOption::AllowUserInteraction, [&] {
        circles->setAlpha(1);
        text->setAlpha(1);
    });
}

void CallProceedingDisplay::showErrorInfo(const std::string& text) {
    std::weak_ptr<CallingAnimateTextView> view = stateView_;
    stateView_->forceChangeTextWithDoneBlock(text, [view] {
        if (auto v = view.lock()) {
            v->hideIndicator();
            v->setTextColor(errorColor());
        }
    });
}

// While a promotion is on show, the minutes replace it first and the reminder follows from the
// done block. The display is held weakly there, so if it is gone by then, no reminder is added.
void CallProceedingDisplay::showCallFeeRemindWithRemainingMin(int32_t minutes) {
    if (!displayingPromotion_) {
        innerShowCallFeeRemindWithRemainingMinutes(minutes);
        return;
    }
    std::weak_ptr<CallProceedingDisplay> weak = weak_from_this();
    stateView_->forceChangeTextWithDoneBlock(getRemainningMinutes(minutes), [weak, minutes] {
        if (auto self = weak.lock()) self->innerShowCallFeeRemindWithRemainingMinutes(minutes);
    });
}

std::shared_ptr<platform::View> CallProceedingDisplay::addCallFeeRemindView() {
    const double s = scale();
    const Rect circles = breathingView_->frame();
    // The reminder's right edge lies 20 points beyond the circles and its top is level with
    // theirs. With circles at x = 30, 300 wide, and a scale of 1, it starts at 30 + 300 + 20 - 108
    // = 242 and ends at 350.
    auto reminder = CallFeeReminderView::initWithFrame(
        {circles.origin.x + circles.size.width + 20 - 108 * s, circles.origin.y, 108 * s, 107 * s});
    // It starts invisible and is faded in by the second stage of the label's animation.
    reminder->setAlpha(0);
    if (auto holder = holderView_.lock()) holder->addSubview(reminder);
    return reminder;
}

void CallProceedingDisplay::innerShowCallFeeRemindWithRemainingMinutes(int32_t minutes) {
    reminderView_ = addCallFeeRemindView();
    if (minutes < originalMinute_) {
        // The difference is negative and so brings its own minus sign: 7 minutes left of 10 gives
        // "-3".
        const std::string text = std::to_string(minutes - originalMinute_);
        const auto font = platform::Font::systemFont(30 * scale());
        const double textWidth = platform::TextMeasurer::shared().sizeOfText(text, font).width;
        auto label = std::make_shared<platform::Label>(Rect{0, 0, textWidth + 10, 50});
        label->setText(text);
        label->setFont(font);
        label->setTextColor(platform::Color::rgba(0.6, 0.4, 0.2));  // brown
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setBackgroundColor(platform::Color::clearColor());
        // The circles, the label and the reminder are all placed in the holder's coordinates, so
        // their centres can be used for one another directly.
        label->setCenter(breathingView_->center());
        if (auto holder = holderView_.lock()) holder->addSubview(label);
        reminderLabel_ = label;
        auto reminder = reminderView_;
        const platform::Point target = reminder->center();
        // The label takes one second to fly from the circles to the reminder while growing
        // threefold. The completion then shrinks and fades it out as the reminder fades in over
        // half a second. It captures both views by value, because it runs after this method's
        // locals are gone.
        platform::View::animateWithDuration(
            1.0, 0, platform::AnimationOption::CurveEaseIn,
            [&] {
                label->setTransform(platform::AffineTransform::scale(3, 3));
                label->setCenter(target);
            },
            [label, reminder](bool) {
                platform::View::animateWithDuration(0.5, [&] {
                    label->setTransform(platform::AffineTransform::identity());
                    label->setAlpha(0);
                    reminder->setAlpha(1);
                });
            });
    }
}
