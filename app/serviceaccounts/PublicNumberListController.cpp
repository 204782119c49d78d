/*
 * Fetches the followed accounts and their messages over blocking GETs and hands them to
 * PublicNumberProvider, which stores them under the current user. Both fetches share the helpers
 * below and return without touching the store when no usable reply came. The account fetch also
 * leaves its time and a found-accounts flag in the user defaults, and refreshPlan later reads
 * these two to decide whether the accounts must be fetched again before the messages.
 */
#include "app/serviceaccounts/PublicNumberListController.h"

#include <cstdio>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/NetworkUtility.h"
#include "app/serviceaccounts/PublicNumberProvider.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

using platform::Value;

namespace {

// Atomic because the fetches block and may run on different threads. They are raised before the
// exchange, so failed fetches count as well.
std::atomic<int> gInfoRequests{0};
std::atomic<int> gMessageRequests{0};

// "?_token=…" for the base's server: the token goes only over https.
std::string tokenQuery(const std::string& base) {
    const std::string token =
        base.starts_with("https://") ? CalderFeatureExecutor::getToken().value_or(std::string()) : std::string();
    // An empty token still yields "?_token=", which lets the message fetch append "&count="
    // without checking whether a query has begun.
    return "?_token=" + platform::text::percentEncode(token);
}

// One GET; the reply's JSON `result` object, or nothing when the exchange did not end in a
// 2xx reply with a body. A body that is not JSON gives a null value.
std::optional<Value> fetchResult(const std::string& url, const char* what) {
    platform::HttpRequest request;
    request.url = url;
    platform::HttpResponse response;
    std::string error;
    const auto body = NetworkUtility::sendSafeSynchronousRequest(request, &response, &error);
    if (!body || body->empty() || response.status < 200 || response.status > 299) {
        // The address carries the token: it is not logged.
        std::fprintf(stderr, "[serviceaccounts] %s fetch: no reply (status %d)%s%s\n", what, response.status,
                     error.empty() ? "" : ": ", error.c_str());
        return std::nullopt;
    }
    const auto parsed = platform::Json::parse(*body);
    return parsed ? (*parsed)["result"] : Value();
}

std::string jsonText(const Value& value) {
    // An absent field is kept as empty text, so that it can be told from real JSON.
    if (value.isNull()) return {};
    return platform::Json::write(value).value_or(std::string());
}

std::string textOf(const Value& value) { return value.isString() ? value.stringValue() : std::string(); }

// Reads "1700000000" as that number, while a text with any other character, such as "-5" or
// "12:30", gives 0, as does an empty one.
int64_t timeOf(const Value& value) {
    if (value.isString()) {
        const std::string& s = value.stringValue();
        int64_t n = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return 0;
            n = n * 10 + (c - '0');
        }
        return n;
    }
    return value.isNumber() ? value.integerValue() : 0;
}

}  // namespace

// Without a usable reply it returns before the time is written, so the next refreshPlan still
// judges by the last fetch that got through.
void PublicNumberListController::requestForPublicNumberInfos() {
    ++gInfoRequests;
    const std::string base = AppConfiguration::localServicesServerBase();
    const auto result = fetchResult(base + "/fuwuhao/subscribed" + tokenQuery(base), "account");
    if (!result) return;
    std::vector<PublicNumberModel> infos;
    for (const Value& info : (*result)["infos"].arrayValue()) {
        if (!info.isDictionary()) continue;
        // Two conditions must hold: the status is "available" and the account is meant for "ios"
        // or "all". Others are stored with 0 instead of being skipped, because that is how an
        // account stored earlier drops out of the list.
        int32_t available = textOf(info["status"]) == "available" ? 1 : 0;
        const std::string os = textOf(info["os"]);
        if (os != "ios" && os != "all") available = 0;
        // The phone stays empty here, since the provider files each account under its own
        // userPhone().
        infos.push_back(PublicNumberModel::initWithPhoneSendIdNameDataMenusErrorUrlIconLogoCompNameDescAndAvailible(
            "", textOf(info["service_id"]), textOf(info["title"]), "", jsonText(info["menus"]),
            textOf(info["error_url"]), textOf(info["icon_link"]), "", "", "", available));
    }
    (void)PublicNumberProvider::addPublicNumberInfos(infos);
    // The time is renewed even when the reply listed no accounts, but the flag is set only when
    // some were found, and no later empty reply clears it.
    UserDefaultsManager::setIntValueForKey(static_cast<int32_t>(platform::Clock::now()), kInfosTimeKey);
    if (!infos.empty()) UserDefaultsManager::setBoolValueForKey(true, kInfosFetchedKey);
}

void PublicNumberListController::requestForPublicNumberMsgs(int32_t count) {
    ++gMessageRequests;
    const std::string base = AppConfiguration::openPlatformServerBase();
    const auto result =
        fetchResult(base + "/message/query" + tokenQuery(base) + "&count=" + std::to_string(count), "message");
    if (!result) return;
    // The records may come in any order: the provider groups them by account and sorts them by
    // time. It is given no `before` message, so the batch joins the newest end of each thread and
    // raises the unread counts.
    std::vector<PublicNumberMessage> msgs;
    for (const Value& m : (*result)["messages"].arrayValue()) {
        if (!m.isDictionary()) continue;
        msgs.push_back(
            PublicNumberMessage::
                initWithMsgIdUserPhoneTypeNotifyTypeTitleDescriptionNotificationRemarkKeynotesSendIdCreateTimeStatusSourceUrl(
                    textOf(m["msg_id"]), PublicNumberProvider::userPhone(), textOf(m["msg_type"]), textOf(m["notify"]),
                    textOf(m["title"]), jsonText(m["description"]), textOf(m["notification"]), jsonText(m["remark"]),
                    jsonText(m["keynotes"]), textOf(m["service_id"]), timeOf(m["create_time"]), 1, "",
                    jsonText(m["link"])));
    }
    (void)PublicNumberProvider::addPublicNumberMsgsWithTheBeforeMsgId(msgs, nullptr);
}

PublicNumberListController::Refresh PublicNumberListController::refreshPlan() {
    const auto now = static_cast<int64_t>(platform::Clock::now());
    const int64_t last = UserDefaultsManager::intValueForKey(kInfosTimeKey);
    // Both conditions are needed. With the flag set and a last fetch at 1000, a plan made at 1600
    // takes messages alone, and one made at 1601 starts with the accounts.
    return UserDefaultsManager::boolValueForKey(kInfosFetchedKey) && now - last <= kAccountsFreshSeconds
               ? Refresh::MessagesOnly
               : Refresh::AccountsFirst;
}

int PublicNumberListController::infoRequests() { return gInfoRequests.load(); }
int PublicNumberListController::messageRequests() { return gMessageRequests.load(); }
void PublicNumberListController::resetForTesting() {
    gInfoRequests = 0;
    gMessageRequests = 0;
}
