/*
 * Decides for each call between a free call and the normal one, and puts up the screens needed to
 * find out. The entry methods feed makeCallInternal, which keeps a copy of the record, resets the
 * state of the previous call and starts runDecision. The decision is a chain of steps that hand a
 * CallDecision by value from one to the next; a step that needs an answer ends the chain, and the
 * answer starts it again with the saved state. It ends in placeFreeCall or turnOnFreeCallsAndCall,
 * in normalCall, or without a call. Members touched by the telephony thread are atomic or guarded
 * by callMutex_.
 */
#include "app/calling/ui/call/ZVCallActionController.h"

#include "app/account/ui/share/VoipShareAllView.h"
#include "app/calling/ui/call/FreeCallServices.h"
#include "app/calling/ui/call/testing/ScopedCallSuggestions.h"
#include "app/voip/VOIPCall.h"

#include <algorithm>

#include "app/calllog/CallLog.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/calling/IPExcudeNumberModelManager.h"
#include "app/calling/ui/call/TestSupport.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/foundation/database/AdvancedCalllog.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/numbers/PhoneNumber.h"
#include "app/numbers/RuleModel.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/sheets/FennickPopUpSheet.h"
#include "app/net/FunctionUtilityNet.h"
#include "app/uikit/AppContext.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/SystemSounds.h"
#include "platform/telephony/CallCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

// Forwards the IP-rule sheet's callbacks to the controller (the sheet holds its
// delegate weakly).
class IPRuleSheetDelegate : public FennickPopUpSheetDelegate {
public:
    // The owner is held as a bare pointer. The controller itself keeps this object in
    // sheetDelegate_, so the weak reference in the sheet stays valid as long as the controller
    // exists.
    explicit IPRuleSheetDelegate(ZVCallActionController* owner) : owner_(owner) {}
    void doClickOnPopUpSheet(int index, int tag, const std::vector<std::string>& info) override {
        owner_->doClickOnPopUpSheet(index, tag, info);
    }
    void doClickOnCancelButtonWithTag(int tag) override { owner_->doClickOnCancelButtonWithTag(tag); }
    void doClickOnAddedCell() override { owner_->doClickOnAddedCell(); }

private:
    ZVCallActionController* owner_;
};

namespace {

// The call source and the suggestions source are shared by the whole process and not by one
// controller, so each has its own lock.
platform::Mutex gSourceMutex;
std::string gCurrentSource GUARDED_BY(gSourceMutex);
platform::Mutex gSuggestionsMutex;
ZVCallActionController::SuggestionsSource gSuggestions GUARDED_BY(gSuggestionsMutex);

bool flag(const UserDefaultsKeyBool& key) { return UserDefaultsCatalogue::read(key); }
void setFlag(const UserDefaultsKeyBool& key) { UserDefaultsCatalogue::write(key, true); }
std::string numberOfRecord(const std::shared_ptr<CallLogDataModel>& record) {
    return record ? record->number.value_or("") : std::string();
}
void logEvent(const std::string& event) { ZVAnalyticManager::sharedManager()->logEvent(event); }

// With a mainland SIM the number is kept as given; with any other it is brought into the form
// getCNnormalNumber returns.
std::string mainlandFormUnlessCNSim(const std::string& number) {
    auto phone = PhoneNumber::sharedInstance();
    return phone->isCNSim() ? number : phone->getCNnormalNumber(number);
}

// All digits, beginning with a mainland IP-call prefix: 12593, 179 and two digits, 10193, 11808.
bool hasMainlandIPPrefix(const std::string& number) {
    // The minimum of five characters rules out a bare "179", while "17951" passes. A "+" or a
    // space fails the digit test.
    if (number.size() < 5 || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return number.starts_with("12593") || number.starts_with("179") || number.starts_with("10193") ||
           number.starts_with("11808");
}

platform::Rect fullScreen() {
    auto bounds = platform::Screen::mainScreen().bounds();
    return {0, 0, bounds.size.width, bounds.size.height};
}

}  // namespace

// The dial suggestions of a number: the installed source, else the number layer's.
std::vector<std::shared_ptr<RuleModel>> dialSuggestionsFor(const std::string& number) {
    ZVCallActionController::SuggestionsSource source;
    {
        // The source is copied under the lock and called after it is released, so it may take its
        // time or be exchanged meanwhile without blocking.
        platform::MutexLock lock(gSuggestionsMutex);
        source = gSuggestions;
    }
    if (source) return source(number);
    auto settings = SmartDailerSettingModel::settings();
    auto rules = PhoneNumber::sharedInstance()->getSuggestionsNumberAutoDialSmartDialAdviceRoamingInternationalRoaming(
        number, settings->isAutoDialEnabled(), settings->isSmartDialAdviceEnabled(), settings->isRoaming(),
        settings->isInternationalRoaming());
    // A missing answer becomes an empty list, which makeCallAfterVoipChoice dials as the plain
    // number.
    return rules.value_or(std::vector<std::shared_ptr<RuleModel>>{});
}

// Created at first use and never deleted, which is why callbacks and delegates may keep a bare
// pointer to it.
ZVCallActionController* ZVCallActionController::controller() {
    static ZVCallActionController* shared = new ZVCallActionController();
    return shared;
}

ZVCallActionController::ZVCallActionController() : sheetDelegate_(std::make_shared<IPRuleSheetDelegate>(this)) {
    initializeCallCenter();
    defaultNaviController_ = AppContext::get().navigationController();
}

ZVCallActionController::~ZVCallActionController() {
    // The handler captures this object, so it is taken off before the members it uses are
    // destroyed.
    if (callCenter_) callCenter_->setCallEventHandler(nullptr);
}

// Call it before the call is made: makeCallWithIpNumber reads the stored source and skips the
// confirmation for "YellowPage".
void ZVCallActionController::logCallFromSource(const std::string& source) {
    {
        platform::MutexLock lock(gSourceMutex);
        gCurrentSource = source;
    }
    ZVAnalyticManager::sharedManager()->logEventLabel("EV_MAKE_CALL", "MAKE_CALL_FROM_SOURCE_" + source);
}

std::string ZVCallActionController::currentCallSource() {
    platform::MutexLock lock(gSourceMutex);
    return gCurrentSource;
}

// Declared for tests in testing/ScopedCallSuggestions.h.
ZVCallActionController::SuggestionsSource call_action::exchangeSuggestionsSourceForTesting(
    ZVCallActionController::SuggestionsSource source) {
    // Installs the given source and returns the one it replaced, so that a test can put the old
    // one back.
    platform::MutexLock lock(gSuggestionsMutex);
    std::swap(gSuggestions, source);
    return source;
}

// Also read on the telephony thread, where a placed free call makes onCallEvent leave the pending
// record alone.
bool ZVCallActionController::freeCallPlaced() { return controller()->freeCallPlaced_.load(); }

// Keeps a copy, so later changes to the caller's record do not reach the running call. Null clears
// the kept record.
void ZVCallActionController::setCallLog(const std::shared_ptr<CallLogDataModel>& record) {
    callLog_ = record ? record->copyWithZone() : nullptr;
}

// Returns a copy made under the lock, because the telephony thread replaces the string with each
// call event.
std::string ZVCallActionController::callStatus() const {
    platform::MutexLock lock(callMutex_);
    return callStatus_;
}

bool ZVCallActionController::callFromOurApp() const {
    platform::MutexLock lock(callMutex_);
    return callFromOurApp_;
}

void ZVCallActionController::setCallFromOurApp(bool value) {
    platform::MutexLock lock(callMutex_);
    callFromOurApp_ = value;
}

// Returns the shared controller to its state before a call. An installed suggestions source stays;
// exchangeSuggestionsSourceForTesting is the way to put that back.
void ZVCallActionController::resetForTesting() {
    auto* c = controller();
    c->willAppearPopupSheet_ = nullptr;
    c->willDisappearPopupSheet_ = nullptr;
    c->isGestureCall_ = false;
    c->defaultNaviController_ = AppContext::get().navigationController();
    c->popUpView_.reset();
    c->voipPass_ = false;
    c->callLog_.reset();
    c->phoneNumebrGoingToBeCalled_.clear();
    {
        platform::MutexLock lock(c->callMutex_);
        c->callStatus_.clear();
        c->callFromOurApp_ = false;
    }
    c->freeCallPlaced_ = false;
    {
        platform::MutexLock lock(gSourceMutex);
        gCurrentSource.clear();
    }
}

// ---- entries ----

void ZVCallActionController::makeCall(const std::shared_ptr<CallLogDataModel>& record) {
    if (!record) return;
    logEvent("EV_MAKE_PHONE_COUNT");
    makeCallInternal(record, false, false);
}

// The only entry that may run a maintenance command instead of a call.
void ZVCallActionController::makeCallFromCallKey(const std::shared_ptr<CallLogDataModel>& record) {
    if (!record) return;
    logEvent("EV_MAKE_PHONE_COUNT");
    makeCallInternal(record, false, true);
}

// The gesture mark travels with the decision, so that cancelling the chooser or the IP-rule sheet
// can be announced.
void ZVCallActionController::makeGestureCall(const std::shared_ptr<CallLogDataModel>& record) {
    if (!record) return;
    logEvent("EV_MAKE_PHONE_BY_GESTURE_COUNT");
    makeCallInternal(record, true, false);
}

void ZVCallActionController::makeCall(const std::shared_ptr<CallLogDataModel>& record, std::function<void()> appear,
                                      std::function<void()> disappear) {
    // Stored before the call starts, because the IP-rule sheet may be created within it. They stay
    // until releasePopupSheetBlock clears them or another call with callbacks replaces them.
    willAppearPopupSheet_ = std::move(appear);
    willDisappearPopupSheet_ = std::move(disappear);
    setCallLog(record);
    makeCall(record);
}

void ZVCallActionController::makeCallWithNumber(const std::string& number) {
    if (number.empty()) return;
    auto record = std::make_shared<CallLogDataModel>();
    record->personID = -1;
    record->number = number;
    controller()->makeCall(record);
}

void ZVCallActionController::releasePopupSheetBlock() {
    willAppearPopupSheet_ = nullptr;
    willDisappearPopupSheet_ = nullptr;
}

// ---- the free-call decision ----
//
// Each step gets the call's CallDecision and answers with what follows. The steps that need
// the person answer with their screen (AskAlert, AskOffer, AskChooser); runDecision puts it
// up, and each of its answers runs the step it leads to with the state the screen was shown
// with.

// The answers of the first-call offer or the chooser shown for one call: each runs the step
// it leads to with the state the screen was shown with.
class DecisionAnswers : public VoipFirstCallViewDelegate, public VoipCallPopUpViewDelegate {
public:
    using Controller = ZVCallActionController;
    // Holds its own copy of the state, since the step that asked has ended by the time the user
    // answers.
    DecisionAnswers(Controller* owner, Controller::CallDecision state) : owner_(owner), state_(std::move(state)) {}
    void clickRegisterButton() override { resume(&Controller::clickRegisterButton); }
    void clickNoInterestButton() override { resume(&Controller::clickNoInterestButton); }
    void onClickFreeCallButton(const std::string& number) override {
        // The chosen number goes into a copy, so state_ still describes the moment the screen was
        // shown.
        auto state = state_;
        state.chosen = number;
        owner_->runDecision(Controller::Next{&Controller::onClickFreeCallButton, std::move(state)});
    }
    void onClickNormalCallButton() override { resume(&Controller::onClickNormalCallButton); }
    void onClickCancelButton() override { resume(&Controller::onClickCancelButton); }
    void onClickInviteButton() override { resume(&Controller::onClickInviteButton); }

private:
    void resume(Controller::StepFunction step) { owner_->runDecision(Controller::Next{step, state_}); }

    Controller* owner_;  // the shared controller, kept for the life of the process
    Controller::CallDecision state_;
};

// Runs steps until one returns something other than Next. For example, checkOverSea leads to
// prepareCallCommercial, whose AwaitAdvertisement ends the loop; the advertisement's callback then
// calls runDecision again with checkVoipCall.
void ZVCallActionController::runDecision(DecisionStep step) {
    while (auto* next = std::get_if<Next>(&step)) {
        // Moved out first, because the assignment to step destroys the value that next points to.
        Next now = std::move(*next);
        step = (this->*now.step)(std::move(now.state));
    }
    // At most one of these matches. Stop matches none, and the decision ends there.
    if (auto* ask = std::get_if<AskAlert>(&step)) show(*ask);
    if (auto* ask = std::get_if<AskOffer>(&step)) show(*ask);
    if (auto* ask = std::get_if<AskChooser>(&step)) show(*ask);
    if (auto* ask = std::get_if<AwaitAdvertisement>(&step)) await(*ask);
}

void ZVCallActionController::show(const AskAlert& ask) {
    // Each answer captures a copy of its next step, because ask refers to a local value of
    // runDecision that is gone when the alert is answered.
    DefaultUIAlertViewHandler::showAlertView(
        ask.title, std::nullopt, ask.cancel, ask.ok, [this, next = ask.onOk] { runDecision(next); },
        [this, next = ask.onCancel] { runDecision(next); });
}

void ZVCallActionController::show(const AskOffer& ask) {
    auto offer = std::make_shared<VoipFirstCallView>(fullScreen());
    offer->keepDelegate(std::make_shared<DecisionAnswers>(this, ask.state));
    showOnTopPage(offer);
}

void ZVCallActionController::show(const AskChooser& ask) {
    // The chooser gets the record after any service-number substitution, along with the number's
    // class. The member keeps it until the next chooser or a reset replaces it.
    popUpView_ = std::make_shared<VoipCallPopUpView>(fullScreen(), ask.state.record, ask.state.type);
    popUpView_->show();
    showOnTopPage(popUpView_);
    popUpView_->keepDelegate(std::make_shared<DecisionAnswers>(this, ask.state));
}

void ZVCallActionController::await(const AwaitAdvertisement& ask) {
    // The decision pauses here and goes on only when the manager calls back.
    CallCommercialManager::instance().prepareCommercialFor(numberOfRecord(ask.then.state.record),
                                                           [this, next = ask.then] { runDecision(next); });
}

void ZVCallActionController::makeCallInternal(const std::shared_ptr<CallLogDataModel>& record, bool isGestureCall,
                                              bool fromCallKey) {
    const std::string number = numberOfRecord(record);
    // Every call starts without the previous call's pass (it decides the confirmation).
    voipPass_ = false;
    // Checked before the kept record and the free-call mark are touched, so a command does not
    // disturb them. It needs both the call key and the developer switch.
    if (fromCallKey && AppConfiguration::developerCommandsEnabled() && TestSupport::isTestCommand(number)) {
        TestSupport::executeTestCommand(number);
        return;
    }
    // Must be down before a normal call: while it is up, onCallEvent returns early and the pending
    // record of that call would not be committed.
    freeCallPlaced_ = false;
    setCallLog(record);
    // The state carries two records: record may later be replaced by a substituted copy, while
    // callLog keeps the number first given.
    CallDecision decision{.record = record, .callLog = callLog_, .gesture = isGestureCall};

    // The offer appears while its flag is unset, unless the user is logged in with free calls on,
    // and only for the class kMainland. A kMainland17 or service number goes straight to the
    // region check.
    const bool offerDue = !flag(UserDefaultsCatalogue::kVoipFirstCall) &&
                          !(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin) &&
                            UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn)) &&
                          getCallNumberTypeCustion(numberOfRecord(decision.callLog)) == kMainland;
    if (offerDue) {
        runDecision(AskOffer{std::move(decision)});
        return;
    }
    runDecision(Next{&ZVCallActionController::checkOverSea, std::move(decision)});
}

// The region check: abroad, the person may be asked whether the number is a mainland one.
ZVCallActionController::DecisionStep ZVCallActionController::checkOverSea(CallDecision d) {
    const std::string number = numberOfRecord(d.record);
    // In China there is nothing to ask. Abroad, a leading "+" or an IP-call prefix such as "17951"
    // already settles which number is meant, so these skip the question too.
    if (FunctionUtilityNet::isInChina() || number.starts_with("+") || hasMainlandIPPrefix(number))
        return Next{&ZVCallActionController::prepareCallCommercial, std::move(d)};
    const std::string title = platform::L("您拨打的是一个国内号码吗?");
    const Next normal{&ZVCallActionController::normalCall, d};
    // Abroad with free calls on, the question comes up each time; "是" leads on to the free-call
    // check and "否" to the normal call. With free calls off, only a logged-in user is asked, and
    // only until the reminder flag is set. Everyone else gets the normal call at once.
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn))
        return AskAlert{
            title, platform::L("否"), platform::L("是"), {&ZVCallActionController::prepareCallCommercial, d}, normal};
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin) &&
        !flag(UserDefaultsCatalogue::kVoipCallOverseaRemind))
        return AskAlert{
            title, platform::L("否"), platform::L("是"), {&ZVCallActionController::rememberOverseaAnswer, d}, normal};
    return normal;
}

ZVCallActionController::DecisionStep ZVCallActionController::rememberOverseaAnswer(CallDecision d) {
    // Written only after "是", so a user who answered "否" is asked again at the next such call.
    setFlag(UserDefaultsCatalogue::kVoipCallOverseaRemind);
    return alertUserTurnOnVoip(std::move(d));
}

ZVCallActionController::DecisionStep ZVCallActionController::alertUserTurnOnVoip(CallDecision d) {
    return AskAlert{platform::L("打回国很贵哦！要开启免费电话吗？"),
                    platform::L("不要"),
                    platform::L("要"),
                    {&ZVCallActionController::turnOnFreeCallsAndCall, d},
                    {&ZVCallActionController::normalCall, d}};
}

// No pending record and no free-call mark on this route.
ZVCallActionController::DecisionStep ZVCallActionController::turnOnFreeCallsAndCall(CallDecision d) {
    // Through the settings record, which announces and mirrors the switch.
    AppSettingsModel::appSettings()->setSettingValueForKey(platform::Value(true),
                                                           UserDefaultsCatalogue::kIsVoipOn.name);
    // Places the call directly, without the chooser or the advertisement.
    VOIPCall::makeCall(numberOfRecord(d.record));
    return Stop{};
}

ZVCallActionController::DecisionStep ZVCallActionController::prepareCallCommercial(CallDecision d) {
    // The advertisement comes first because checkVoipCall looks at whether one is loaded to decide
    // if the chooser is shown.
    return AwaitAdvertisement{{&ZVCallActionController::checkVoipCall, std::move(d)}};
}

// The free-call check: the number's class decides between the chooser, a free call at once
// and the normal call.
ZVCallActionController::DecisionStep ZVCallActionController::checkVoipCall(CallDecision d) {
    const bool on = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn);
    const bool ad = CallCommercialManager::instance().getCommercialModel() != nullptr;
    // An advertisement alone is enough to bring up the chooser. With free calls off the class then
    // stays kNotFree.
    if (!on && !ad) return Next{&ZVCallActionController::normalCall, std::move(d)};
    // A service-number substitution changes this call's copy, never the caller's record.
    d.record = d.record ? d.record->copyWithZone() : std::make_shared<CallLogDataModel>();
    // The class is taken from the number first given, before any substitution.
    const std::string ownNumber = numberOfRecord(d.callLog);
    const auto service = isServiceNumber(ownNumber);
    d.type = kNotFree;
    d.pass = false;
    if (on) {
        // A listed service number is put into the copied record and treated as kMainland, so the
        // exits to the normal call below do not apply to it.
        if (service) {
            d.record->number = *service;
            d.type = kMainland;
        } else {
            d.type = getCallNumberTypeCustion(ownNumber);
            const int type = d.type;
            // Without an advertisement a number that is not free goes straight to the normal call.
            // Xinjiang and Tibet, foreign and service numbers get the chooser once: the first call
            // sets the flag of its class below, and the next call of that class leaves here.
            if (!ad &&
                (type == kNotFree || (type == kXinjiangTibet && flag(UserDefaultsCatalogue::kVoipCallErrorXinjiang)) ||
                 (type == kAbroad && flag(UserDefaultsCatalogue::kVoipCallErrorOversea)) ||
                 (type == kService && flag(UserDefaultsCatalogue::kVoipCallService)))) {
                // normalCall copies this into voipPass_, which lets the confirmation appear
                // although free calls are on.
                d.pass = true;
                return Next{&ZVCallActionController::normalCall, std::move(d)};
            }
        }
        if (d.type == kAbroad) setFlag(UserDefaultsCatalogue::kVoipCallErrorOversea);
        if (d.type == kXinjiangTibet) setFlag(UserDefaultsCatalogue::kVoipCallErrorXinjiang);
        if (d.type == kService) setFlag(UserDefaultsCatalogue::kVoipCallService);
    }
    // directVoipCall is set when a logged-in user accepted the first-call offer. That answer
    // stands in for the chooser, so the call goes at once to the record's number, substituted or
    // not.
    if (!d.directVoipCall) return AskChooser{std::move(d)};
    d.chosen = numberOfRecord(d.record);
    return Next{&ZVCallActionController::placeFreeCall, std::move(d)};
}

// The free call to the chosen number, with the call's pending record.
ZVCallActionController::DecisionStep ZVCallActionController::placeFreeCall(CallDecision d) {
    if (!d.callLog) d.callLog = std::make_shared<CallLogDataModel>();
    // The number is stored before the record becomes pending, and the call then uses the same
    // form, so the log and the dialled number agree.
    d.callLog->number = mainlandFormUnlessCNSim(d.chosen);
    CallLog::addPendingCallLog(d.callLog);
    VOIPCall::makeCall(numberOfRecord(d.callLog));
    // From here onCallEvent no longer commits the pending record; onVoipCallHangupWithCallDur does
    // so with the call's length.
    freeCallPlaced_ = true;
    return Stop{};
}

// The decision hands the call to the normal call; what its IP-rule sheet and hand-off read
// is kept from here.
ZVCallActionController::DecisionStep ZVCallActionController::normalCall(CallDecision d) {
    // Must come before the next line, which can reach makeCallWithIpNumber at once, where the pass
    // is read.
    voipPass_ = d.pass;
    makeCallAfterVoipChoice(d.record, d.gesture);
    return Stop{};
}

void ZVCallActionController::showOnTopPage(const std::shared_ptr<platform::View>& view) {
    auto navigation = defaultNaviController_.lock();
    // A controller made before the launch finished keeps none: take the current one.
    if (!navigation) navigation = AppContext::get().navigationController();
    if (!navigation) return;
    // Without a navigation controller or a top page the view is not shown, and the decision
    // waiting on it does not go on.
    if (auto top = navigation->topViewController()) top->view()->addSubview(view);
}

// ---- first-call offer ----

ZVCallActionController::DecisionStep ZVCallActionController::clickRegisterButton(CallDecision d) {
    // Without a login the offer leads to the login page, and its flag keeps it from coming back.
    // With a login, free calls are switched on and the same call goes on.
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin)) {
        setFlag(UserDefaultsCatalogue::kVoipFirstCall);
        // The call is dropped.
        LoginController::checkLoginWithDelegate(FreeCallLoginController::withOrigin("voip_first_call_register"));
        return Stop{};
    }
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIsVoipOn, true);
    setFlag(UserDefaultsCatalogue::kVoipFirstCall);
    d.directVoipCall = true;
    d.record = d.callLog;
    // Goes on at the region check and not in makeCallInternal, so the kept state survives and the
    // offer is not considered again.
    return Next{&ZVCallActionController::checkOverSea, std::move(d)};
}

ZVCallActionController::DecisionStep ZVCallActionController::clickNoInterestButton(CallDecision d) {
    d.record = d.callLog;
    // Called directly instead of being returned as the next step, so that the flag is written
    // after the call was handed on. The result is the Stop of normalCall.
    auto handedOn = normalCall(std::move(d));
    setFlag(UserDefaultsCatalogue::kVoipFirstCall);
    return handedOn;
}

// ---- free-call chooser ----

ZVCallActionController::DecisionStep ZVCallActionController::onClickFreeCallButton(CallDecision d) {
    // The chooser can also appear for an advertisement while free calls are off; this answer then
    // makes the normal call.
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn))
        return Next{&ZVCallActionController::onClickNormalCallButton, std::move(d)};
    // The chosen number was put into the state by DecisionAnswers before this step ran.
    return Next{&ZVCallActionController::placeFreeCall, std::move(d)};
}

// The normal call with the number first given, without a service-number substitution.
ZVCallActionController::DecisionStep ZVCallActionController::onClickNormalCallButton(CallDecision d) {
    // Undoes a service-number substitution, which was made only in the other record.
    d.record = d.callLog;
    return Next{&ZVCallActionController::normalCall, std::move(d)};
}

// Only a gesture call tells the dial pad, which clears its input.
ZVCallActionController::DecisionStep ZVCallActionController::onClickCancelButton(CallDecision d) {
    if (d.gesture) platform::NotificationCenter::defaultCenter().post(N_CANCEL_CALL_CLICK);
    // No pending record needs clearing, because one is added only when a call is really placed.
    return Stop{};
}

ZVCallActionController::DecisionStep ZVCallActionController::onClickInviteButton(CallDecision d) {
    auto share = VoipShareAllView::initWithFrame(fullScreen());
    // Uses the number first given, since the chooser's record may hold a substituted one. Inviting
    // ends the decision without a call.
    share->setMsgPhone(numberOfRecord(d.callLog));
    share->setFromWhere("dial_view");
    showOnTopPage(share);
    return Stop{};
}
