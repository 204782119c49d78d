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

platform::Mutex gSourceMutex;
std::string gCurrentSource GUARDED_BY(gSourceMutex);
std::atomic<bool> gFreeCallPlaced{false};
platform::Mutex gSuggestionsMutex;
ZVCallActionController::SuggestionsSource gSuggestions GUARDED_BY(gSuggestionsMutex);

bool flag(const UserDefaultsKeyBool& key) { return UserDefaultsCatalogue::read(key); }
void setFlag(const UserDefaultsKeyBool& key) { UserDefaultsCatalogue::write(key, true); }
std::string numberOfRecord(const std::shared_ptr<CallLogDataModel>& record) {
    return record ? record->number.value_or("") : std::string();
}
void logEvent(const std::string& event) { ZVAnalyticManager::sharedManager()->logEvent(event); }

std::string mainlandFormUnlessCNSim(const std::string& number) {
    auto phone = PhoneNumber::sharedInstance();
    return phone->isCNSim() ? number : phone->getCNnormalNumber(number);
}

// All digits, beginning with a mainland IP-call prefix: 12593, 179 and two digits, 10193, 11808.
bool hasMainlandIPPrefix(const std::string& number) {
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
        platform::MutexLock lock(gSuggestionsMutex);
        source = gSuggestions;
    }
    if (source) return source(number);
    auto settings = SmartDailerSettingModel::settings();
    auto rules = PhoneNumber::sharedInstance()->getSuggestionsNumberAutoDialSmartDialAdviceRoamingInternationalRoaming(
        number, settings->isAutoDialEnabled(), settings->isSmartDialAdviceEnabled(), settings->isRoaming(),
        settings->isInternationalRoaming());
    return rules.value_or(std::vector<std::shared_ptr<RuleModel>>{});
}

ZVCallActionController* ZVCallActionController::controller() {
    static ZVCallActionController* shared = new ZVCallActionController();
    return shared;
}

ZVCallActionController::ZVCallActionController() : sheetDelegate_(std::make_shared<IPRuleSheetDelegate>(this)) {
    initializeCallCenter();
    defaultNaviController_ = AppContext::get().navigationController();
}

ZVCallActionController::~ZVCallActionController() {
    if (callCenter_) callCenter_->setCallEventHandler(nullptr);
}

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
    platform::MutexLock lock(gSuggestionsMutex);
    std::swap(gSuggestions, source);
    return source;
}

bool ZVCallActionController::freeCallPlaced() { return gFreeCallPlaced.load(); }

void ZVCallActionController::setCallLog(const std::shared_ptr<CallLogDataModel>& record) {
    callLog_ = record ? record->copyWithZone() : nullptr;
}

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

void ZVCallActionController::resetForTesting() {
    auto* c = controller();
    c->willAppearPopupSheet_ = nullptr;
    c->willDisappearPopupSheet_ = nullptr;
    c->isGestureCall_ = false;
    c->defaultNaviController_ = AppContext::get().navigationController();
    c->popUpView_.reset();
    c->voipPass_ = false;
    c->directVoipCall_ = false;
    c->callLog_.reset();
    c->phoneNumebrGoingToBeCalled_.clear();
    {
        platform::MutexLock lock(c->callMutex_);
        c->callStatus_.clear();
        c->callFromOurApp_ = false;
    }
    gFreeCallPlaced = false;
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

void ZVCallActionController::makeCallFromCallKey(const std::shared_ptr<CallLogDataModel>& record) {
    if (!record) return;
    logEvent("EV_MAKE_PHONE_COUNT");
    makeCallInternal(record, false, true);
}

void ZVCallActionController::makeGestureCall(const std::shared_ptr<CallLogDataModel>& record) {
    if (!record) return;
    logEvent("EV_MAKE_PHONE_BY_GESTURE_COUNT");
    makeCallInternal(record, true, false);
}

void ZVCallActionController::makeCall(const std::shared_ptr<CallLogDataModel>& record, std::function<void()> appear,
                                      std::function<void()> disappear) {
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

void ZVCallActionController::makeCallInternal(const std::shared_ptr<CallLogDataModel>& record, bool isGestureCall,
                                              bool fromCallKey) {
    const std::string number = numberOfRecord(record);
    // Every call starts without the previous call's pass (it decides the confirmation).
    voipPass_ = false;
    if (fromCallKey && AppConfiguration::developerCommandsEnabled() && TestSupport::isTestCommand(number)) {
        TestSupport::executeTestCommand(number);
        return;
    }
    gFreeCallPlaced = false;
    setCallLog(record);
    isGestureCall_ = isGestureCall;

    const bool offerDue = !flag(UserDefaultsCatalogue::kVoipFirstCall) &&
                          !(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin) &&
                            UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn)) &&
                          getCallNumberTypeCustion(numberOfRecord(callLog_)) == kMainland;
    if (offerDue) {
        auto offer = std::make_shared<VoipFirstCallView>(fullScreen());
        offer->setDelegate(this);
        showOnTopPage(offer);
        return;
    }
    checkOverSea(record);
}

void ZVCallActionController::checkOverSea(const std::shared_ptr<CallLogDataModel>& record) {
    const std::string number = numberOfRecord(record);
    if (FunctionUtilityNet::isInChina() || number.starts_with("+") || hasMainlandIPPrefix(number)) {
        prepareCallCommercial(record);
        return;
    }
    const std::string title = platform::L("您拨打的是一个国内号码吗?");
    auto normal = [this, record] { makeCallAfterVoipChoice(record, isGestureCall_); };
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn)) {
        DefaultUIAlertViewHandler::showAlertView(
            title, std::nullopt, platform::L("否"), platform::L("是"),
            [this, record] { prepareCallCommercial(record); }, normal);
        return;
    }
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin) &&
        !flag(UserDefaultsCatalogue::kVoipCallOverseaRemind)) {
        DefaultUIAlertViewHandler::showAlertView(
            title, std::nullopt, platform::L("否"), platform::L("是"),
            [this, record] {
                setFlag(UserDefaultsCatalogue::kVoipCallOverseaRemind);
                alertUserTurnOnVoip(record);
            },
            normal);
        return;
    }
    makeCallAfterVoipChoice(record, isGestureCall_);
}

void ZVCallActionController::alertUserTurnOnVoip(const std::shared_ptr<CallLogDataModel>& record) {
    DefaultUIAlertViewHandler::showAlertView(
        platform::L("打回国很贵哦！要开启免费电话吗？"), std::nullopt, platform::L("不要"), platform::L("要"),
        [record] {
            // Through the settings record, which announces and mirrors the switch.
            AppSettingsModel::appSettings()->setSettingValueForKey(platform::Value(true),
                                                                   UserDefaultsCatalogue::kIsVoipOn.name);
            VOIPCall::makeCall(numberOfRecord(record));
        },
        [this, record] { makeCallAfterVoipChoice(record, isGestureCall_); });
}

void ZVCallActionController::prepareCallCommercial(const std::shared_ptr<CallLogDataModel>& record) {
    CallCommercialManager::instance().prepareCommercialFor(numberOfRecord(record),
                                                           [this, record] { checkVoipCall(record); });
}

void ZVCallActionController::checkVoipCall(const std::shared_ptr<CallLogDataModel>& given) {
    const bool on = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn);
    const bool ad = CallCommercialManager::instance().getCommercialModel() != nullptr;
    if (!on && !ad) {
        makeCallAfterVoipChoice(given, isGestureCall_);
        return;
    }
    // A service-number substitution changes this call's copy, never the caller's record.
    auto record = given ? given->copyWithZone() : std::make_shared<CallLogDataModel>();
    const auto service = isServiceNumber(numberOfRecord(callLog_));
    int type = kNotFree;
    voipPass_ = false;
    if (on) {
        if (service) {
            record->number = *service;
            type = kMainland;
        } else {
            type = getCallNumberTypeCustion(numberOfRecord(callLog_));
            if (!ad &&
                (type == kNotFree || (type == kXinjiangTibet && flag(UserDefaultsCatalogue::kVoipCallErrorXinjiang)) ||
                 (type == kAbroad && flag(UserDefaultsCatalogue::kVoipCallErrorOversea)) ||
                 (type == kService && flag(UserDefaultsCatalogue::kVoipCallService)))) {
                voipPass_ = true;
                makeCallAfterVoipChoice(record, isGestureCall_);
                return;
            }
        }
        if (type == kAbroad) setFlag(UserDefaultsCatalogue::kVoipCallErrorOversea);
        if (type == kXinjiangTibet) setFlag(UserDefaultsCatalogue::kVoipCallErrorXinjiang);
        if (type == kService) setFlag(UserDefaultsCatalogue::kVoipCallService);
    }
    if (!directVoipCall_) {
        popUpView_ = std::make_shared<VoipCallPopUpView>(fullScreen(), record, type);
        popUpView_->show();
        showOnTopPage(popUpView_);
        popUpView_->setDelegate(this);
        return;
    }
    directVoipCall_ = false;
    placeFreeCall(numberOfRecord(record));
}

void ZVCallActionController::placeFreeCall(const std::string& number) {
    if (!callLog_) callLog_ = std::make_shared<CallLogDataModel>();
    callLog_->number = mainlandFormUnlessCNSim(number);
    CallLog::addPendingCallLog(callLog_);
    VOIPCall::makeCall(numberOfRecord(callLog_));
    gFreeCallPlaced = true;
}

void ZVCallActionController::showOnTopPage(const std::shared_ptr<platform::View>& view) {
    auto navigation = defaultNaviController_.lock();
    // A controller made before the launch finished keeps none: take the current one.
    if (!navigation) navigation = AppContext::get().navigationController();
    if (!navigation) return;
    if (auto top = navigation->topViewController()) top->view()->addSubview(view);
}

// ---- first-call offer ----

void ZVCallActionController::clickRegisterButton() {
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin)) {
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIsVoipOn, true);
        directVoipCall_ = true;
        setFlag(UserDefaultsCatalogue::kVoipFirstCall);
        checkOverSea(callLog_);
        return;
    }
    setFlag(UserDefaultsCatalogue::kVoipFirstCall);
    LoginController::checkLoginWithDelegate(FreeCallLoginController::withOrigin("voip_first_call_register"));
}

void ZVCallActionController::clickNoInterestButton() {
    makeCallAfterVoipChoice(callLog_, isGestureCall_);
    setFlag(UserDefaultsCatalogue::kVoipFirstCall);
}

// ---- free-call chooser ----

void ZVCallActionController::onClickFreeCallButton(const std::string& number) {
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn)) {
        onClickNormalCallButton();
        return;
    }
    placeFreeCall(number);
}

void ZVCallActionController::onClickNormalCallButton() { makeCallAfterVoipChoice(callLog_, isGestureCall_); }

void ZVCallActionController::onClickCancelButton() {
    if (!isGestureCall_) return;
    isGestureCall_ = false;
    platform::NotificationCenter::defaultCenter().post(N_CANCEL_CALL_CLICK);
}

void ZVCallActionController::onClickInviteButton() {
    auto share = VoipShareAllView::initWithFrame(fullScreen());
    share->setMsgPhone(numberOfRecord(callLog_));
    share->setFromWhere("dial_view");
    showOnTopPage(share);
}
