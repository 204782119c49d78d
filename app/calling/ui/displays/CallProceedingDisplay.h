#pragma once
// The centrepiece of the calling screen: the breathing circles with the animated status
// text inside them, telling step by step how the call gets on (connecting, asking whether
// the other party uses the product, the answer, waiting for the call-back, ringing, the
// free minutes left or the free-call note, a promotion in turn with them). A plain object
// the calling screen drives from its call events and ticker; call modes 0 call-back,
// 1 incoming, 2 outgoing. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "app/calling/ui/views/CallingAnimateTextView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform {
class View;
class Label;
}  // namespace platform
class VoipTopSectionMiddleView;

class CallProceedingDisplay : public std::enable_shared_from_this<CallProceedingDisplay> {
public:
    static std::shared_ptr<CallProceedingDisplay> initWithHostViewAndDisplayArea(
        const std::shared_ptr<platform::View>& holder, const platform::Rect& area);

    // Sets the first text and starts the breathing.
    void proceedingWithCallMode(int32_t callMode);
    void showQueryZuvi();
    void showQueryResultIsPalOrNot(bool isPal);
    void showBackCallDecided();
    void showRinging();
    void showPalNotDecide();
    void showBackCall();
    // Highlighted when the minutes equal those at the start; below 5 on a free call
    // (not a call-back) the circles turn to the error colour for good.
    void showRemainingMinutes(int32_t minutes);
    // "remaining\n<minutes>\n minutes", the number at its first occurrence large and coloured.
    platform::AttributedText getRemainningMinutes(int32_t minutes) const;
    void showFreeCallShouldHighlight(bool highlight);
    // With a promotion set, shows the promotion and the minutes (or the free-call note) in turn.
    void checkExchangeDisplayPromotionWithRemainingMinu(int32_t minutes);
    void animateIndicator();
    void stop();
    void hideDisplay();
    void showDisplay();
    void showErrorInfo(const std::string& text);
    void showCallFeeRemindWithRemainingMin(int32_t minutes);

    bool isBackCall() const { return isBackCall_; }
    void setIsBackCall(bool v) { isBackCall_ = v; }
    int32_t originalMinute() const { return originalMinute_; }
    void setOriginalMinute(int32_t v) { originalMinute_ = v; }
    const std::string& promotion() const { return promotion_; }
    void setPromotion(const std::string& v) { promotion_ = v; }

    int32_t callMode() const { return callMode_; }
    bool isPal() const { return isPal_; }
    bool displayingPromotion() const { return displayingPromotion_; }
    const std::shared_ptr<VoipTopSectionMiddleView>& breathingView() const { return breathingView_; }
    const std::shared_ptr<CallingAnimateTextView>& stateView() const { return stateView_; }
    const std::shared_ptr<platform::View>& reminderView() const { return reminderView_; }
    const std::shared_ptr<platform::Label>& reminderLabel() const { return reminderLabel_; }
    static platform::Color palColor();
    static platform::Color errorColor();

    CallProceedingDisplay() = default;

private:
    void innerShowCallFeeRemindWithRemainingMinutes(int32_t minutes);
    std::shared_ptr<platform::View> addCallFeeRemindView();
    double scale() const;

    std::shared_ptr<VoipTopSectionMiddleView> breathingView_;
    std::shared_ptr<CallingAnimateTextView> stateView_;
    std::weak_ptr<platform::View> holderView_;
    int32_t callMode_ = 0;
    bool displayingPromotion_ = false;
    bool isPal_ = false;
    std::shared_ptr<platform::View> reminderView_;
    std::shared_ptr<platform::Label> reminderLabel_;
    bool isBackCall_ = false;
    int32_t originalMinute_ = -1;
    std::string promotion_;
};
