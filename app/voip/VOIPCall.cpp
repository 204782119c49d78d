/*
 * Decides which page or notification a free call leads to. An outgoing call passes the call-back
 * test, then a one-time page or alert, and ends at the calling screen; an incoming one depends on
 * whether the application is in the background. The class holds no state of its own: it works from
 * stored settings, the number waiting in PJSIPManager and the page on top of the navigation stack.
 */
#include "app/voip/VOIPCall.h"

#include "app/account/ui/relogin/RegisterAgainPrompt.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/FunctionUtilityNet.h"
#include "app/net/Reachability.h"
#include "app/notifications/NotificationScheduler.h"
#include "app/notifications/ZVNotification.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/Navigator.h"
#include "app/uikit/media/FennickSystemService.h"
#include "app/voip/CallStateChangeDelegate.h"
#include "app/voip/PJSIPManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/NavigationController.h"

namespace {

void pushPage(const std::shared_ptr<platform::ViewController>& page) {
    // Without a navigation controller or a page nothing is shown, and the caller isn't told.
    auto navigation = AppContext::get().navigationController();
    if (navigation && page) navigation->pushViewController(page, true);
}

void pushCallScreen(const std::string& number, int mode) { pushPage(Navigator::make(route::CallScreen{number, mode})); }

}  // namespace

bool VOIPCall::decideUsingCallBackMode() {
    // Both settings must be on. The network test relies on the order of the Reachability values,
    // as does the WiFi test in makeCall().
    return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipBackCallEnable) &&
           UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipAutoBackCallEnable) &&
           FunctionUtilityNet::isInChina() && Reachability::network() < Reachability::Network3G;
}

void VOIPCall::makeCall(const std::string& number) {
    if (decideUsingCallBackMode()) {
        if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipCallbackWizardShown)) {
            pushPage(Navigator::make(route::CallbackWizard{number}));
            // Written once the wizard has been requested, not when the user finishes it, so the
            // next call-back call goes straight to the calling screen.
            UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipCallbackWizardShown, true);
            return;
        }
        pushCallScreen(number, kModeCallBack);
        return;
    }
    // Having no network also counts as below WiFi. The alert takes the place of the call: the
    // screen opens only from its block, which copies the number because it runs after this method
    // has returned.
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipCallCellDataHasRemind) &&
        Reachability::network() < Reachability::NetworkWiFi) {
        DefaultUIAlertViewHandler::showAlertView(std::string("使用免费电话会消耗流量，建议连接WiFi后使用"),
                                                 std::nullopt, std::string("取消"), std::string("继续拨打"),
                                                 [number] { pushCallScreen(number, kModeOutgoing); });
        // Stored whichever button the user chooses, so a cancelled first call also uses up the
        // warning.
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipCallCellDataHasRemind, true);
        return;
    }
    pushCallScreen(number, kModeOutgoing);
}

void VOIPCall::onIncomingCall(const std::string& number) {
    // An inactive application takes the other branch, which ignores `number` and reads the waiting
    // one from PJSIPManager.
    if (platform::Application::sharedApplication().applicationState() == platform::ApplicationState::Background) {
        alertIncomingCall(number);
        FennickSystemService::startLoopVibrate();
    } else {
        checkIncomingCall();
    }
}

void VOIPCall::checkIncomingCall() {
    // Comes before the early returns, so the vibration begun in the background ends even when the
    // call is already gone.
    FennickSystemService::stopLoopVibrate();
    const std::string number = PJSIPManager::inComingCallNumber();
    if (number.empty() || !PJSIPManager::isInit()) return;
    auto navigation = AppContext::get().navigationController();
    if (!navigation) return;
    if (auto top = navigation->topViewController()) {
        // This runs on ringing and on activation, so a calling screen already on top, in whatever
        // mode, must not get a second one above it.
        if (Navigator::shows<route::CallScreen>(*top)) return;
        // Popped without animation because the calling screen is pushed right after it.
        if (Navigator::shows<route::AfterCall>(*top)) navigation->popViewController(false);
    }
    auto page = Navigator::make(route::CallScreen{number, kModeIncoming});
    if (!page) return;
    // Connected before the push, so the page is already the delegate when it appears. A page that
    // isn't a CallStateChangeDelegate sets a null one.
    PJSIPManager::setCallStateDelegate(std::dynamic_pointer_cast<CallStateChangeDelegate>(page));
    navigation->pushViewController(page, true);
}

void VOIPCall::alertIncomingCall(const std::string& number) {
    // The number stays as the name when no contact matches or the contact's display name is empty.
    std::string name = number;
    const int32_t person = NumberPersonMappingModel::queryContactIDByNumber(number);
    if (person > 0) {
        if (auto item = ContactCacheDataManager::instance()->contactCacheItem(person)) {
            if (auto display = item->displayName(); display && !display->empty()) name = *display;
        }
    }
    // The count is kept in the settings: with 2 stored, this notification shows 3 and 3 is stored.
    const int badge = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipIncomingAlertBadgeNumber) + 1;
    platform::LocalNotification n;
    n.fireDate = platform::Clock::now();
    n.soundName = "c2c_ring.m4r";
    n.applicationIconBadgeNumber = badge;
    n.alertBody = name + " 来电...";
    platform::Application::sharedApplication().scheduleLocalNotification(n);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipIncomingAlertBadgeNumber, badge);
}

void VOIPCall::needToRegisterAgainWithOkBlockCancelBlock(std::function<void()> okBlock,
                                                         std::function<void()> cancelBlock) {
    RegisterAgainPrompt::show(std::move(okBlock), std::move(cancelBlock));
}

void VOIPCall::alertInternationalRoaming() {
    // Without a scheduler the notice is dropped.
    if (auto scheduler = NotificationScheduler::shared())
        scheduler->scheduleBackgroundNotification(ZVInternationalRoamingNotification::notification());
}
