/*
 * Lays out a call's party and state on the three lines of callingView_. setNumberAndCallMode comes
 * first: it stores the call mode and fills the lines from the contact or the bare number, and a
 * caller identity may rewrite them later. The state methods then read the lines back from the
 * view, which holds the only copy, and replace one of them. Where the state goes therefore depends
 * on what the lines hold at that moment.
 */
#include "app/calling/ui/displays/CallStateDisplay.h"

#include <cmath>

#include "app/calling/ui/views/CallingStateTextView.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/uikit/ScreenMetrics.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Animator.h"
#include "platform/dispatch/SequenceChecker.h"

namespace {

// A line that was never set and one set to empty text count the same when a place for the state is
// chosen.
bool isEmpty(const std::optional<std::string>& line) { return !line || line->empty(); }

// Sizes scale from a 360-wide screen and drop the fraction: at 375 the big font is 20 (from 20.83)
// and the small one 16 (from 16.67).
int bigFont() { return static_cast<int>(std::trunc(20 * screenWidth() / 360)); }
int smallFont() { return static_cast<int>(std::trunc(16 * screenWidth() / 360)); }

const char* const kCallBackHardTrying = "正在努力回拨，可能要30秒";
const char* const kSystemCallComing = "正在通话";

}  // namespace

CallStateDisplay::Lookups CallStateDisplay::Lookups::standard() {
    Lookups l;
    l.contactIDByNumber = [](const std::string& number) {
        return NumberPersonMappingModel::queryContactIDByNumber(number);
    };
    l.displayNameOfContact = [](int32_t personID) -> std::optional<std::string> {
        auto contact = ContactCacheDataManager::instance()->contactCacheItem(personID);
        if (!contact) return std::nullopt;
        return contact->displayName();
    };
    l.queryCallerID = [](const std::string& number, CallerIDModel::CallBackBlock block) {
        CallerIDModel::queryCallerIDWithNumberCallBackBlock(number, std::move(block));
    };
    return l;
}

std::shared_ptr<CallStateDisplay> CallStateDisplay::initWithHolderViewAndDisplayArea(
    const std::shared_ptr<platform::View>& holder, const platform::Rect& area, Lookups lookups) {
    // A shared_ptr must own the display, since setNumberAndCallMode calls shared_from_this.
    auto display = std::make_shared<CallStateDisplay>();
    display->holderView_ = holder;
    display->lookups_ = std::move(lookups);
    display->callingView_ = CallingStateTextView::initWithFrame(area);
    if (holder) holder->addSubview(display->callingView_);
    return display;
}

// Only an outgoing call has a state text at the start; for the other modes the line stays unset.
std::optional<std::string> CallStateDisplay::stateText() const {
    if (callMode_ == 2) return platform::L("voip_outgoing_calling");
    return std::nullopt;
}

// Sets the fonts along with the lines; putStateText changes text only and leaves the fonts as set
// here.
void CallStateDisplay::setLines(std::optional<std::string> l1, std::optional<std::string> l2,
                                std::optional<std::string> l3) {
    callingView_->setLine1Line2Line3(std::move(l1), std::move(l2), std::move(l3));
    callingView_->setFont1Font2Font3(bigFont(), smallFont(), smallFont());
    callingView_->setNeedsDisplay();
}

void CallStateDisplay::setNumberAndCallMode(const std::string& number, int32_t callMode) {
    platform::checkOnMainThread("CallStateDisplay::setNumberAndCallMode");
    number_ = number;
    callMode_ = callMode;
    callingView_->setLine1Line2Line3(std::nullopt, std::nullopt, std::nullopt);
    // Only an id above 0 means a contact, so a missing lookup, taken as -1, leads to the bare
    // number.
    const int32_t personID = lookups_.contactIDByNumber ? lookups_.contactIDByNumber(number) : -1;
    const auto state = stateText();
    if (personID > 0) {
        std::optional<std::string> name;
        if (lookups_.displayNameOfContact) name = lookups_.displayNameOfContact(personID);
        setLines(name, number, state);
        return;
    }
    setLines(number, state, std::nullopt);
    if (!lookups_.queryCallerID) return;
    // The lookup holds the display and the state text until it answers.
    auto self = shared_from_this();
    lookups_.queryCallerID(number, [self, number, state](const std::shared_ptr<CallerIDInfoModel>& info) {
        if (!info || !info->isCallerIdUseful()) return;
        std::optional<std::string> line3 = self->callingView_->line3();
        if (isEmpty(line3)) line3 = state;
        if (!info->name.empty())
            self->setLines(info->getUsefulString(), number, line3);
        else
            self->setLines(number, info->getUsefulString(), line3);
    });
}

void CallStateDisplay::putStateText(const std::string& text, bool line3Test) {
    auto l1 = callingView_->line1(), l2 = callingView_->line2(), l3 = callingView_->line3();
    const bool toLine2 = line3Test ? isEmpty(l3) : isEmpty(l2);
    if (toLine2)
        l2 = text;
    else
        l3 = text;
    callingView_->setLine1Line2Line3(l1, l2, l3);
    callingView_->setNeedsDisplay();
}

void CallStateDisplay::showTicker(int32_t seconds) { putStateText(translateTickerToTime(seconds), true); }

void CallStateDisplay::showHangupState() { putStateText(platform::L("voip_outgoing_hangup"), true); }

void CallStateDisplay::showSystemCallComing() { putStateText(kSystemCallComing, false); }

void CallStateDisplay::showHardTrying() {
    if (callMode_ != 2) {
        putStateText(kCallBackHardTrying, false);
        return;
    }
    auto l1 = callingView_->line1(), l2 = callingView_->line2(), l3 = callingView_->line3();
    const std::string hard = platform::L("voip_outgoing_hard_calling");
    if (l2 && *l2 == platform::L("voip_outgoing_calling"))
        l2 = hard;
    else
        l3 = hard;
    callingView_->setLine1Line2Line3(l1, l2, l3);
    callingView_->setNeedsDisplay();
}

std::string CallStateDisplay::translateTickerToTime(int32_t t) {
    // For 4210 seconds, h is 1, m is 610 / 60 = 10 and s is 10, giving "1:10:10".
    const int32_t h = t / 3600, m = (t % 3600) / 60, s = t % 60;
    std::string out;
    if (h != 0) out += std::to_string(h) + ":";
    out += (m >= 10 ? "" : "0") + std::to_string(m) + ":";
    out += (s >= 10 ? "" : "0") + std::to_string(s);
    return out;
}

void CallStateDisplay::hideDisplay() {
    auto view = callingView_;
    // The lines can still change while the view is transparent, so showDisplay brings back the
    // current text.
    platform::View::animateWithDuration(0.2, [view] { view->setAlpha(0); });
}

void CallStateDisplay::showDisplay() {
    auto view = callingView_;
    platform::View::animateWithDuration(0.5, 0, platform::AnimationOption::AllowUserInteraction,
                                        [view] { view->setAlpha(1); });
}
