#include "app/shell/ShellClients.h"

#include <mutex>

#include "app/account/ui/alerts/CheckboxAlertView.h"
#include "app/account/ui/relogin/CalderReLogin.h"
#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/account/ui/relogin/MessageBoxClient.h"
#include "app/account/ui/relogin/PushDeviceClient.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/callerid/CalderExecutorHelper.h"
#include "app/callerid/CallerIdCloudClient.h"
#include "app/callerid/QueryCallerid.h"
#include "app/contacts/AddressBookAccessUtility.h"
#include "app/contacts/ContactStartupClient.h"
#include "app/contacts/NumberContacts.h"
#include "app/contactlist/ui/GroupSelector.h"
#include "app/dialer/PhonePadModel.h"
#include "app/dialer/ui/calllog/CallRowsClient.h"
#include "app/dialer/ui/calllog/RowAlertsClient.h"
#include "app/feedback/ZVFeedbackManager.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/settings/FreeCallConfigClient.h"
#include "app/foundation/settings/FreeCallEngineClient.h"
#include "app/foundation/usage/UsageSessionClient.h"
#include "app/gesture/GestureClient.h"
#include "app/jobs/ops/CalderDataExecutor.h"
#include "app/jobs/ops/ServerOperationClients.h"
#include "app/jobs/schedule/CallerIdUpdateClient.h"
#include "app/jobs/schedule/LocalServicesUpdateClient.h"
#include "app/jobs/schedule/ScheduledTasksClient.h"
#include "app/localservices/UpdateService.h"
#include "app/net/ActivationClient.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/ReLoginClient.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/net/FeedbackRepliesClient.h"
#include "app/net/FreeCallVisitsClient.h"
#include "app/net/InstallActivationClient.h"
#include "app/net/LaunchNoticesClient.h"
#include "app/net/MessageCardsClient.h"
#include "app/net/TaskBonusClient.h"
#include "app/numbers/NumberContactsClient.h"
#include "app/notifications/NotificationAlertManger.h"
#include "app/notifications/PushActionsClient.h"
#include "app/notifications/ReminderViewClient.h"
#include "app/notifications/RoamingNoticeClient.h"
#include "app/calling/ui/popups/VoipInternationalRoamingView.h"
#include "app/presentation/ui/ZuviPutToBottomReminderView.h"
#include "app/shell/push/NotificationHandler.h"
#include "app/presentation/PresentationClient.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentationSystem.h"
#include "app/presentation/ui/FirstLaunchGuideClient.h"
#include "app/rewards/ui/bonus/TaskBonusManager.h"
#include "app/serviceaccounts/ui/MessageBoxManager.h"
#include "app/shell/ShellAppContext.h"
#include "app/shell/ShellRoutes.h"
#include "app/shell/push/XinGePushManager.h"
#include "app/localservices/ui/tab/LocalServicesTabClient.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/Navigator.h"
#include "app/web/WebAlertsClient.h"
#include "app/web/WebCallsClient.h"
#include "app/web/WebCitiesClient.h"
#include "app/web/WebRewardsClient.h"
#include "app/rewards/ui/bonus/LumenShare.h"
#include "app/rewards/ui/stream/TaeClient.h"
#include "app/uikit/sheets/GuidePointsClient.h"
#include "app/uikit/sheets/Toast.h"
#include "app/voip/EdgeSelector.h"
#include "app/voip/FreeCallScreensClient.h"
#include "app/voip/PJSIPManager.h"
#include "app/voip/VoipUtils.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/base/Client.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

// The settings record and the login contract start and stop the free-call engine.
class ShellFreeCallEngine final : public FreeCallEngineClient {
public:
    bool startEngine() override { return PJSIPManager::checkInit(); }
    void stopEngine() override { PJSIPManager::destroy(); }
};

// The free-call switch asks the scheduled server visits for the free-call configuration files
// anew.
class ShellFreeCallConfig final : public FreeCallConfigClient {
public:
    void freeCallSwitchChanged() override { ScheduleInternetVisit::checkVoipConfigFiles(true); }
};

// A call's end goes to the call action path.
class ShellFreeCallScreens final : public FreeCallScreensClient {
public:
    void callEnded(int seconds) override { ZVCallActionController::onVoipCallHangupWithCallDur(seconds); }
};

// A call from a search row empties the shared dial pad's input.
class ShellCallRows final : public CallRowsClient {
public:
    void clearDialInput() override { PhonePadModel::getSharedPhonePadModel()->setInputNumber(""); }
};

// The rows' alerts go to the notification manager.
class ShellRowAlerts final : public RowAlertsClient {
public:
    void addAlertType(int type) override { NotificationAlertManger::instance().addAlertType(type); }
};

// Gestures run on the shared dial pad's model.
class ShellGestures final : public GestureClient {
public:
    void runGestureAction(const std::string& name) override {
        PhonePadModel::getSharedPhonePadModel()->excuteGestureAction(name);
    }
    bool isResultListEmpty() override { return PhonePadModel::isResultListEmpty(); }
};

// The usage uploads carry the service-request layer's session token.
class ShellUsageSession final : public UsageSessionClient {
public:
    std::optional<std::string> serviceToken() override { return CalderFeatureExecutor::getToken(); }
};

// The scheduled server visits' task bonuses.
class ShellTaskBonus final : public TaskBonusClient {
public:
    void getTaskBonus(int task, std::function<void(int)> success, std::function<void()> failed, bool local) override {
        TaskBonusManager::Success ok;
        if (success) ok = [success](int bonus, const TaskBonusResultInfo&) { success(bonus); };
        TaskBonusManager::Failure fail;
        if (failed) fail = [failed](int, const TaskBonusResultInfo*) { failed(); };
        TaskBonusManager().getTaskBonus(task, std::move(ok), std::move(fail), local);
    }
};

// The scheduled server visits' notices: shown while the dial page is in front, as alerts and
// toasts; the bonus history's news for the reward pages' header buttons.
class ShellLaunchNotices final : public LaunchNoticesClient {
public:
    // The dial page is in front when the root page is on top with its dial tab selected.
    bool showsNoticesNow() override {
        const auto top = Navigator::top();
        const auto* root = top ? std::get_if<route::Root>(&*top) : nullptr;
        return root && root->tab == route::Root::kDialTab;
    }
    void showAlert(const std::string& title) override {
        DefaultUIAlertViewHandler::showAlertViewWithOnlyOkButton(title, std::nullopt, nullptr);
    }
    void showCheckboxAlert(const std::string& title) override {
        CheckboxAlertView::showAlertTitle(title, UserDefaultsCatalogue::kTaskBonusDailyAlert.name);
    }
    void showToast(const std::string& text) override {
        auto windows = platform::Application::sharedApplication().windows();
        if (!windows.empty()) Toast::makeToast(*windows.front(), text, 2, std::string(ToastPositionUpKeyboard));
    }
    // New bonus events: the free-call settings page or the wallet on top shows its dot again.
    void bonusHistoryChanged(bool trafficChanged, bool minutesChanged) override {
        if (minutesChanged) Navigator::updateTop(route::FreeCallSettings{});
        if (trafficChanged) Navigator::updateTop(route::Wallet{});
    }
};

// Activates once per build: new, or an upgrade from an older activated build.
class ShellInstallActivation final : public InstallActivationClient {
public:
    bool activateForInstallation() override { return CalderExecutorHelper::activateZuviForInstallation(); }
};

// The free-call layer's product-user check and edge choice.
class ShellFreeCallVisits final : public FreeCallVisitsClient {
public:
    void checkZuvis(bool all) override { ZuviMembersManager::checkZuvis(all); }
    void edgeListChanged() override { EdgeSelector::instance().chooseNewEdge(); }
};

// New feedback replies.
class ShellFeedbackReplies final : public FeedbackRepliesClient {
public:
    void fetchFeedbackReplies(std::function<void()> onNewReplies) override {
        if (auto manager = ZVFeedbackManager::shareManager()) manager->getDataWithSuccessBlock(std::move(onNewReplies));
    }
};

// The service accounts' message box takes a bonus event's card.
class ShellMessageCards final : public MessageCardsClient {
public:
    void addMessageCard(const std::string& title, const std::string& subtitle, int type) override {
        MessageBoxManager::shareInstance()->addMessageWithTitleWithSubtitleWithType(title, subtitle, type);
    }
};

// The contact cache's start-up load: the product-user lists and the call-back service
// person of the free-call layer.
class ShellContactStartup final : public ContactStartupClient {
public:
    void buildProductUserLists() override { ZuviMembersManager::generateInitialData(); }
    void checkServiceContact() override {
        if (AddressBookAccessUtility::isAccessible()) VoipUtils::checkBackCallNumberPerson();
    }
};

// The upload tasks' service exchanges.
class ShellScheduledTasks final : public ScheduledTasksClient {
public:
    bool uploadContacts() override { return CalderDataExecutor::uploadContact(); }
    bool uploadCallLog(int32_t count) override { return CalderDataExecutor::uploadCallHistoryWithCount(count); }
};

// The local-services update task runs the local-services updater.
class ShellLocalServicesUpdate final : public LocalServicesUpdateClient {
public:
    void runLocalServicesUpdate() override { UpdateService::instance().run(); }
};

// The caller-identification update task checks the offline lookup for an update.
class ShellCallerIdUpdate final : public CallerIdUpdateClient {
public:
    void checkCallerIdUpdate() override { QueryCallerid::shareInstance()->checkUpdate(); }
};

// The login contract's and the personal centre's message-box cards and the box itself.
class ShellMessageBox final : public MessageBoxClient {
public:
    void addMessage(const std::string& title, const std::string& subtitle, int type, const std::string& number,
                    int priority) override {
        MessageBoxManager::shareInstance()->addMessageWithTitleWithSubtitleWithTypeWithRigisterNumberWithPriority(
            title, subtitle, type, number, priority);
    }
    void showMessageBox() override { MessageBoxManager::shareInstance()->showMessage(); }
};

// The login contract's device report goes to the push kit.
class ShellPushDevice final : public PushDeviceClient {
public:
    void reportDevice(const std::string& token) override { XinGePushManager::registerDevice(token); }
};

// The feature executor's re-login, when the server ends the session.
class ShellReLogin final : public ReLoginClient {
public:
    void reLogin() override { CalderReLogin::run(); }
};

// The first-launch guide's login.
class ShellFirstLaunchGuide final : public FirstLaunchGuideClient {
public:
    void startLogin(const std::string& origin) override {
        LoginController::checkLoginWithDelegate(FreeCallLoginController::withOrigin(origin));
    }
};

// The notifications' reminder view is the presentation screens'.
class ShellReminderView final : public ReminderViewClient {
public:
    std::shared_ptr<platform::View> makePutToBottomReminder(const platform::Rect& frame) override {
        return ZuviPutToBottomReminderView::initWithFrame(frame);
    }
};

// The notifications' roaming notice is the calling popups'.
class ShellRoamingNotice final : public RoamingNoticeClient {
public:
    std::shared_ptr<platform::View> makeRoamingNotice(const platform::Rect& frame) override {
        return VoipInternationalRoamingView::create(frame);
    }
};

// An opened push that was converted goes to the push actions.
class ShellPushActions final : public PushActionsClient {
public:
    void handleRemoteNotification(const platform::Value& payload) override {
        NotificationHandler::handleNotification(payload);
    }
};

// The presentation library's call-back numbers reach the free-call service's contact.
class ShellPresentation final : public PresentationClient {
public:
    bool updateCallbackNumbers(const std::vector<std::string>& numbers) override {
        return VoipUtils::updateBackCallNumberPerson(numbers);
    }
};

// The local-services tab starts the push kit and reports the device each time it shows.
class ShellLocalServicesTab final : public LocalServicesTabClient {
public:
    void startPush(const std::string& deviceToken) override {
        XinGePushManager::startApp();
        XinGePushManager::registerDevice(deviceToken);
    }
};

template <class Interface, class Implementation>
void installOne() {
    static Implementation client;
    platform::Client<Interface>::install(client);
}

// Local-services web pages place calls through the call path.
class ShellWebCalls final : public WebCallsClient {
public:
    void placeCall(const std::string& number, const std::string& source) override {
        ZVCallActionController::logCallFromSource(source);
        ZVCallActionController::controller()->makeCallWithNumber(number);
    }
};

// Local-services web pages let the start-up alert manager show a queued alert.
class ShellWebAlerts final : public WebAlertsClient {
public:
    void checkShowAlert() override { NotificationAlertManger::instance().checkShowAlert(); }
};

// The web pages' commands reach the task bonus, the share-bonus checks and the marketplace
// wallet.
class ShellWebRewards final : public WebRewardsClient {
public:
    void claimTaskBonus(int taskId) override { TaskBonusManager().doTaskFunction(taskId); }
    uint64_t startShareCheck(const std::string& query, bool showOffer, std::function<void(bool)> offered) override {
        auto check = LumenShareMgr::instance().newLumenShare();
        if (offered) check->setNetOperResultBlock(std::move(offered));
        check->checkShare(query, showOffer);
        return check->reference();
    }
    void shareWithReference(uint64_t reference) override { LumenShareMgr::instance().shareWithRef(reference); }
    void taobaoFlow(const std::shared_ptr<platform::ViewController>& page, int amount) override {
        TaobaoFlowCommands::taobaoFlow(page, amount);
    }
    void taobaoOpen(const std::shared_ptr<platform::ViewController>& page) override {
        TaobaoFlowCommands::taobaoOpen(page);
    }
};

// The web pages' location helper reads the local-services city table.
class ShellWebCities final : public WebCitiesClient {
public:
    std::string selectedCity(const std::optional<std::string>& name) override {
        return UpdateService::instance().getSelectedCity(name);
    }
};

// The pull-down sheet's badges show the presentation library's guide points and report
// them shown; -1 (no badge) until the library is started.
class ShellGuidePoints final : public GuidePointsClient {
public:
    int guidePointType(const std::string& key) override {
        auto ps = PelhamManager::sharedPSInstance();
        return ps ? ps->getGuidePointType(key) : -1;
    }
    void guidePointShown(const std::string& key) override {
        if (auto ps = PelhamManager::sharedPSInstance()) ps->getGuidePointShown(key);
    }
};

}  // namespace

void ShellClients::install() {
    static std::once_flag once;
    std::call_once(once, [] {
        ShellRoutes::install();
        installOne<FreeCallEngineClient, ShellFreeCallEngine>();
        installOne<FreeCallConfigClient, ShellFreeCallConfig>();
        installOne<FreeCallScreensClient, ShellFreeCallScreens>();
        installOne<CallRowsClient, ShellCallRows>();
        installOne<RowAlertsClient, ShellRowAlerts>();
        installOne<GestureClient, ShellGestures>();
        installOne<UsageSessionClient, ShellUsageSession>();
        installOne<TaskBonusClient, ShellTaskBonus>();
        installOne<LaunchNoticesClient, ShellLaunchNotices>();
        installOne<InstallActivationClient, ShellInstallActivation>();
        installOne<FreeCallVisitsClient, ShellFreeCallVisits>();
        installOne<FeedbackRepliesClient, ShellFeedbackReplies>();
        installOne<MessageCardsClient, ShellMessageCards>();
        installOne<ContactStartupClient, ShellContactStartup>();
        installOne<NumberContactsClient, NumberContacts>();
        installOne<ScheduledTasksClient, ShellScheduledTasks>();
        installOne<LocalServicesUpdateClient, ShellLocalServicesUpdate>();
        installOne<CallerIdUpdateClient, ShellCallerIdUpdate>();
        installOne<MessageBoxClient, ShellMessageBox>();
        installOne<PushDeviceClient, ShellPushDevice>();
        installOne<ReLoginClient, ShellReLogin>();
        installOne<ActivationClient, ServerActivation>();
        installOne<CallerIdCloudClient, ServerCallerIdCloud>();
        installOne<FirstLaunchGuideClient, ShellFirstLaunchGuide>();
        installOne<WebCallsClient, ShellWebCalls>();
        installOne<WebAlertsClient, ShellWebAlerts>();
        installOne<WebRewardsClient, ShellWebRewards>();
        installOne<WebCitiesClient, ShellWebCities>();
        installOne<AppContext, ShellAppContext>();
        installOne<ReminderViewClient, ShellReminderView>();
        installOne<RoamingNoticeClient, ShellRoamingNotice>();
        installOne<PushActionsClient, ShellPushActions>();
        installOne<PresentationClient, ShellPresentation>();
        installOne<LocalServicesTabClient, ShellLocalServicesTab>();
        installOne<GuidePointsClient, ShellGuidePoints>();
    });
}

std::vector<std::string> ShellClients::missing() {
    auto out = platform::ClientRegistry::missing();
    for (const auto& name : Navigator::missing()) out.push_back("route::" + name);
    return out;
}
