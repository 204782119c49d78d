/*
 * Connects the application to the XG kit and tells the search service which device belongs to the
 * user. startApp starts the kit and hands it a callback that picks the registration call by system
 * version. registerDevice checks its conditions on the caller's thread, then sends the report from
 * a global queue. A stored success flag links the runs: once a report is accepted, later calls
 * send nothing.
 */
#include "app/shell/push/XinGePushManager.h"

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/NetworkUtility.h"
#include "app/net/Reachability.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/kits/PushKit.h"
#include "platform/ui/Application.h"
#include "platform/ui/RemoteNotifications.h"

namespace {
constexpr int kNotificationTypes = 7;  // badge, sound, alert

// An answer counts as accepted only with status 200 and a JSON dictionary whose "error_code" is
// the integer 0. A missing code, or the text "0", is a refusal, so the report can be tried again.
bool accepted(const platform::HttpResponse& response, const std::optional<std::string>& body) {
    if (response.status != 200 || !body) return false;
    const auto json = platform::Json::parse(*body);
    if (!json || !json->isDictionary()) return false;
    const platform::Value& code = (*json)["error_code"];
    return code.isInteger() && code.integerValue() == 0;
}

}  // namespace

void XinGePushManager::startApp() {
    platform::XGPush::startApp(AppConfiguration::pushAccessId(), AppConfiguration::pushAccessKey());
    platform::XGPush::initForReregister([] {
        // The callback may find the device deliberately unregistered; registering then would undo
        // that.
        if (platform::XGPush::isUnRegisterStatus()) return;
        // Notification settings with categories exist from iOS 8 on; older systems take the types
        // directly.
        if (DefaultUIAlertViewHandler::systemVersionValue() < 8)
            registerPush();
        else
            registerPushForIOS8();
    });
}

void XinGePushManager::registerPushForIOS8() {
    // One "Accept" button that brings the application to the front, in both contexts of
    // the one category.
    platform::NotificationAction accept;
    accept.identifier = "ACCEPT_IDENTIFIER";
    accept.title = "Accept";
    accept.foreground = true;
    platform::NotificationCategory invite{"INVITE_CATEGORY", {accept}, {accept}};
    platform::RemoteNotifications::registerUserNotificationSettings(kNotificationTypes, {invite});
    platform::RemoteNotifications::registerForRemoteNotifications();
}

void XinGePushManager::registerPush() {
    platform::Application::sharedApplication().registerForRemoteNotificationTypes(kNotificationTypes);
    platform::RemoteNotifications::registerForRemoteNotifications();
}

// Drops the marks of a printed data object: "<0a1b 2c3d>" becomes "0a1b2c3d".
std::string XinGePushManager::tokenText(const std::string& printed) {
    std::string out;
    for (char c : printed)
        if (c != '<' && c != '>' && c != ' ') out += c;
    return out;
}

void XinGePushManager::registerDevice(const std::string& deviceToken, std::function<void(bool)> done) {
    // An empty std::function throws when called, and done is empty by default, so each outcome
    // goes through this check.
    auto finish = [done](bool ok) {
        if (done) done(ok);
    };
    // These refusals call done at once on the caller's thread, before registerDevice returns; only
    // a report that is sent answers from the queue.
    const auto serviceToken = CalderFeatureExecutor::getToken();
    if (!serviceToken || serviceToken->empty() ||
        UserDefaultsCatalogue::read(UserDefaultsCatalogue::kXingeAdduserSuccess) || Reachability::network() == 0) {
        finish(false);
        return;
    }
    // Verified HTTPS only; the values travel percent-encoded and are never logged.
    const std::string base = AppConfiguration::searchServiceBase();
    if (base.rfind("https://", 0) != 0) {
        finish(false);
        return;
    }
    platform::HttpRequest request;
    // Encoding keeps a "&", "=" or "+" inside a token from being read as part of the query's
    // structure.
    request.url = base + "/yellowpage/getuiadduser?_token=" + platform::text::percentEncode(*serviceToken) +
                  "&clientid=" + platform::text::percentEncode(deviceToken);
    request.timeout = platform::Duration(30);
    // The request and finish are captured by value because this method returns before the block
    // runs. The call inside is synchronous and would hold up the main thread.
    platform::Queue::global()->async([request, finish] {
        platform::HttpResponse response;
        const auto body = NetworkUtility::sendSafeSynchronousRequest(request, &response, nullptr);
        const bool ok = accepted(response, body);
        // The flag is written before done is told, so a listener already sees the stored success.
        // A failure leaves it as it was, and the next call may report again.
        if (ok) UserDefaultsCatalogue::write(UserDefaultsCatalogue::kXingeAdduserSuccess, true);
        finish(ok);
    });
}
