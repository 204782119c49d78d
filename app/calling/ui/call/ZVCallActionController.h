#pragma once
// The one path through which the application places an outgoing call: every page that
// dials hands it a call record or a bare number. It runs maintenance codes, may offer
// free calls, asks abroad whether the number is a mainland one, classifies the number,
// chooses between a free and a normal call, applies the dial rules and hands the number
// to the system dialler, leaving one pending call record that the telephony call events
// commit. Entries and callbacks on the main thread; the call events arrive on the
// telephony thread.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/Mutex.h"

class CallLogDataModel;
class DecisionAnswers;
class FennickPopUpSheetDelegate;
class VoipCallPopUpView;
class RuleModel;
namespace platform {
class CallCenter;
class View;
struct CTCall;
class NavigationController;
}  // namespace platform

// Posted (no object, no payload) when a gesture call is cancelled in the chooser or the
// IP-rule sheet; the dial pad clears its input.
inline constexpr const char* N_CANCEL_CALL_CLICK = "N_CANCEL_CALL_CLICK";

class ZVCallActionController {
public:
    // Number classes of a dialled number for free calls.
    enum NumberClass {
        kMainland = 0,
        kMainland17 = 1,
        kXinjiangTibet = 2,
        kAbroad = 3,
        kLocalWithoutAreaCode = 4,
        kService = 5,
        kNotFree = 6,
    };
    static constexpr int kIPRuleSheetType = 5;

    // The shared controller, created on first use and kept for the life of the process.
    static ZVCallActionController* controller();

    // Remembers the source of the next call and records it for analytics.
    static void logCallFromSource(const std::string& source);
    // The source last given to logCallFromSource; never cleared.
    static std::string currentCallSource();
    // A free call ended after `seconds`: its pending record is committed. Any thread.
    static void onVoipCallHangupWithCallDur(int seconds);

    void makeCall(const std::shared_ptr<CallLogDataModel>& record);
    // The dial pad's call key: as makeCall, and only such a call may run a maintenance
    // code (while the developer switch is on).
    void makeCallFromCallKey(const std::shared_ptr<CallLogDataModel>& record);
    void makeGestureCall(const std::shared_ptr<CallLogDataModel>& record);
    // As makeCall; the two callbacks run whenever the IP-rule sheet shows and goes, until
    // replaced or cleared by releasePopupSheetBlock.
    void makeCall(const std::shared_ptr<CallLogDataModel>& record, std::function<void()> appear,
                  std::function<void()> disappear);
    // Nothing for an empty number; otherwise a record with person id -1 through makeCall.
    void makeCallWithNumber(const std::string& number);
    void releasePopupSheetBlock();

    // ---- number classes ----
    static int getCallNumberTypeCustion(const std::string& number);
    static int getCallNumberTypeWith86(const std::string& national);
    static int getCallNumberTypeWithout86(const std::string& number);
    static bool isPureInt(const std::string& text);
    // The form under which the number may be called free, from the downloaded service
    // list; none when the list does not hold it.
    static std::optional<std::string> isServiceNumber(const std::string& number);

    // ---- normal call ----
    void makeCallAfterVoipChoice(const std::shared_ptr<CallLogDataModel>& record, bool isGestureCall);
    // The hand-off with the dial string of the chosen rule ("" for none).
    void makeCallWithIpNumber(const std::shared_ptr<CallLogDataModel>& record, const std::string& ip);
    void clickRuleForCall(const std::string& ruleNumber);
    void doClickOnPopUpSheet(int index, int tag, const std::vector<std::string>& info);
    void doClickOnCancelButtonWithTag(int tag);
    void doClickOnAddedCell();
    // The answer to "not apply IP rules for this number": 1 is "Ok".
    void alertViewClickedButtonAtIndex(int index);
    static std::string cleanPhoneNumber(const std::string& number);
    // True (after an alert) when the device cannot place telephone calls.
    bool promptIPadUserIfNecessary();

    // ---- state ----
    std::shared_ptr<CallLogDataModel> callLog() const { return callLog_; }
    void setCallLog(const std::shared_ptr<CallLogDataModel>& record);
    const std::string& phoneNumebrGoingToBeCalled() const { return phoneNumebrGoingToBeCalled_; }
    bool voipPass() const { return voipPass_; }
    std::string callStatus() const;
    bool callFromOurApp() const;
    void setCallFromOurApp(bool value);
    static bool freeCallPlaced();
    const std::shared_ptr<VoipCallPopUpView>& popUpView() const { return popUpView_; }

    // The dial suggestions of a number: the number layer's (tests put in their own with
    // testing/ScopedCallSuggestions.h).
    using SuggestionsSource = std::function<std::vector<std::shared_ptr<RuleModel>>(const std::string& number)>;

    // Tests: a fresh controller state (fields, callbacks, the navigation controller taken
    // again) as after a new start.
    static void resetForTesting();

private:
    friend class DecisionAnswers;
    ZVCallActionController();
    ~ZVCallActionController();

    // ---- the free-call decision, step by step ----
    // One call's way through the decision, handed from step to step; nothing of it is kept
    // by the controller.
    struct CallDecision {
        std::shared_ptr<CallLogDataModel> record;   // the record the next step works on
        std::shared_ptr<CallLogDataModel> callLog;  // the call's own copy, taken at the start
        bool gesture = false;                       // started by a dialling gesture
        // The free call starts without the chooser: the person took up the first-call offer.
        bool directVoipCall = false;
        bool pass = false;    // the number's class passed the call on to a normal call
        int type = kNotFree;  // the number's class, as the chooser explains it
        std::string chosen;   // the number the free call goes to
    };
    struct Next;
    struct AskAlert;
    struct AskOffer;
    struct AskChooser;
    struct AwaitAdvertisement;
    // Nothing follows now: the call was placed or handed to the normal call, or dropped.
    struct Stop {};
    // What a step leads to: the next step, the person asked on a screen (each answer runs
    // the step it leads to), the advertisement awaited, or nothing more.
    using DecisionStep = std::variant<Stop, Next, AskAlert, AskOffer, AskChooser, AwaitAdvertisement>;
    using StepFunction = DecisionStep (ZVCallActionController::*)(CallDecision);
    struct Next {
        StepFunction step;
        CallDecision state;
    };
    // An alert with its title and buttons, as shown.
    struct AskAlert {
        std::string title, cancel, ok;
        Next onOk, onCancel;
    };
    // The first-call offer; its answers run clickRegisterButton or clickNoInterestButton.
    struct AskOffer {
        CallDecision state;
    };
    // The free-call chooser for the state's record and class; its answers run
    // onClickFreeCallButton, onClickNormalCallButton, onClickCancelButton or onClickInviteButton.
    struct AskChooser {
        CallDecision state;
    };
    // The advertisement for the record's number is prepared; then `then` runs.
    struct AwaitAdvertisement {
        Next then;
    };
    // Runs steps until one stops or waits on the person or the advertisement.
    void runDecision(DecisionStep step);

    // The steps, in the order a call meets them. A step answers Next when it needs no
    // screen, Ask... when it needs the person.
    // May offer free calls first.
    void makeCallInternal(const std::shared_ptr<CallLogDataModel>& record, bool isGestureCall, bool fromCallKey);
    DecisionStep checkOverSea(CallDecision decision);            // may ask whether the number is a mainland one
    DecisionStep rememberOverseaAnswer(CallDecision decision);   // no screen, then alertUserTurnOnVoip
    DecisionStep alertUserTurnOnVoip(CallDecision decision);     // asks whether free calls go on
    DecisionStep turnOnFreeCallsAndCall(CallDecision decision);  // no screen
    DecisionStep prepareCallCommercial(CallDecision decision);   // awaits the advertisement
    DecisionStep checkVoipCall(CallDecision decision);           // may ask with the chooser
    DecisionStep placeFreeCall(CallDecision decision);           // no screen
    DecisionStep normalCall(CallDecision decision);              // no screen; hands the call on
    // The answers of the first-call offer and of the chooser: no screen (the invitation
    // sheet is the end of the call).
    DecisionStep clickRegisterButton(CallDecision decision);
    DecisionStep clickNoInterestButton(CallDecision decision);
    DecisionStep onClickFreeCallButton(CallDecision decision);
    DecisionStep onClickNormalCallButton(CallDecision decision);
    DecisionStep onClickCancelButton(CallDecision decision);
    DecisionStep onClickInviteButton(CallDecision decision);
    // Put up what a step asks for; its answers run the decision on.
    void show(const AskAlert& ask);
    void show(const AskOffer& ask);
    void show(const AskChooser& ask);
    void await(const AwaitAdvertisement& ask);

    void showOnTopPage(const std::shared_ptr<platform::View>& view);
    void initializeCallCenter();
    void onCallEvent(const platform::CTCall& call);

    // What outlives the decision of one call: the normal call's IP-rule sheet is answered
    // after the decision has handed the call on, and reads the call's gesture flag, record
    // and pass (which the hand-off's confirmation rule reads too).
    std::function<void()> willAppearPopupSheet_;
    std::function<void()> willDisappearPopupSheet_;
    bool isGestureCall_ = false;
    std::weak_ptr<platform::NavigationController> defaultNaviController_;
    // The chooser last shown.
    std::shared_ptr<VoipCallPopUpView> popUpView_;
    bool voipPass_ = false;
    std::shared_ptr<CallLogDataModel> callLog_;
    // Set when a free call started, until the next call: the call events, on the telephony
    // thread, commit nothing meanwhile.
    std::atomic<bool> freeCallPlaced_{false};
    std::string phoneNumebrGoingToBeCalled_;
    std::unique_ptr<platform::CallCenter> callCenter_;
    // Shared with the call-event handler on the telephony thread.
    mutable platform::Mutex callMutex_;
    std::string callStatus_ GUARDED_BY(callMutex_);
    bool callFromOurApp_ GUARDED_BY(callMutex_) = false;
    // Keeps the IP-rule sheet's delegate alive while the controller lives.
    std::shared_ptr<FennickPopUpSheetDelegate> sheetDelegate_;
};
