/*
 * Fetches followed accounts, new messages and older messages from the servers, turns each JSON
 * reply into models and passes them to the provider for storing. Blocking workers do the account
 * and new-message requests; the public fetches wrap them and post the change, and the refreshes
 * queue those wrappers on the global queue, accounts ahead of messages, so that a followed account
 * is stored before its messages raise its unread count. A successful account fetch leaves a time
 * and a found flag in the user defaults, from which the refresh plan decides the next refresh.
 * Older messages take a separate path with stricter parsing and an outcome for the caller.
 */
#include "app/serviceaccounts/PublicNumberStore.h"

#include <atomic>
#include <optional>
#include <utility>
#include <vector>

#include "app/foundation/AppConfiguration.h"
#include "app/serviceaccounts/PublicNumberFetch.h"
#include "app/serviceaccounts/PublicNumberModel.h"
#include "app/serviceaccounts/PublicNumberProvider.h"
#include "platform/base/Log.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"

using platform::Value;

namespace {

// Atomic because the fetches count on global-queue threads while a test reads from its own.
// Fetches of older messages are in neither count.
std::atomic<int> gInfoRequests{0};
std::atomic<int> gMessageRequests{0};

// Going through the main queue lets a worker thread call this; observers then run later, on the
// main thread.
void postChanged() {
    platform::Queue::main()->async(
        [] { platform::NotificationCenter::defaultCenter().post(PublicNumberStore::kChanged); });
}

// A message of an older-messages reply; none when its description, remark, key lines or
// link is not a JSON object or list.
std::optional<PublicNumberMessage> olderMessageOf(const Value& item) {
    if (!item.isDictionary()) return std::nullopt;
    auto structured = [](const Value& v) { return v.isDictionary() || v.isArray(); };
    const Value& desc = item["description"];
    const Value& remark = item["remark"];
    const Value& keynotes = item["keynotes"];
    // An absent link is allowed and stored as empty text; one that is present with another shape,
    // such as null or a string, drops the message.
    const bool hasLink = item.contains("link");
    if (!structured(desc) || !structured(remark) || !structured(keynotes) || (hasLink && !structured(item["link"])))
        return std::nullopt;
    // Most arguments are texts, so two swapped ones would still compile. The order follows the
    // words of the function's name, with the link last.
    return PublicNumberMessage::
        initWithMsgIdUserPhoneTypeNotifyTypeTitleDescriptionNotificationRemarkKeynotesSendIdCreateTimeStatusSourceUrl(
            pnfetch::textOf(item["msg_id"]), PublicNumberProvider::userPhone(), pnfetch::textOf(item["msg_type"]),
            pnfetch::textOf(item["notify"]), pnfetch::textOf(item["title"]), pnfetch::jsonText(desc),
            pnfetch::textOf(item["notification"]), pnfetch::jsonText(remark), pnfetch::jsonText(keynotes),
            pnfetch::textOf(item["service_id"]), pnfetch::timeOf(item["create_time"]), 1, "",
            hasLink ? pnfetch::jsonText(item["link"]) : std::string());
}

void storeAccounts() {
    ++gInfoRequests;
    const std::string base = AppConfiguration::localServicesServerBase();
    const auto result = pnfetch::fetchResult(base + "/fuwuhao/subscribed" + pnfetch::tokenQuery(base), "account");
    // Leaving before the time is written keeps a failed request from starting the 600 s in which
    // accounts count as fresh.
    if (!result) return;
    std::vector<PublicNumberModel> infos;
    for (const Value& info : (*result)["infos"].arrayValue()) {
        if (!info.isDictionary()) continue;
        int32_t available = pnfetch::textOf(info["status"]) == "available" ? 1 : 0;
        const std::string os = pnfetch::textOf(info["os"]);
        // The platform overrides the status: an "available" account with os "android", or with no
        // os, is still stored, but with 0.
        if (os != "ios" && os != "all") available = 0;
        infos.push_back(PublicNumberModel::initWithPhoneSendIdNameDataMenusErrorUrlIconLogoCompNameDescAndAvailible(
            "", pnfetch::textOf(info["service_id"]), pnfetch::textOf(info["title"]), "",
            pnfetch::jsonText(info["menus"]), pnfetch::textOf(info["error_url"]), pnfetch::textOf(info["icon_link"]),
            "", "", "", available));
    }
    // Accounts that could not be stored are not fetched: the next refresh asks again.
    if (!PublicNumberProvider::addPublicNumberInfos(infos)) return;
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kGetPublicnumberInfosTime,
                                 static_cast<int32_t>(platform::Clock::now()));
    // An empty list writes the time but not the flag, so until accounts have been found once the
    // plan stays at accounts first.
    if (!infos.empty()) UserDefaultsCatalogue::write(UserDefaultsCatalogue::kGetPublicnumberInfos, true);
}

void storeMessages(int32_t count) {
    ++gMessageRequests;
    const std::string base = AppConfiguration::openPlatformServerBase();
    const auto result = pnfetch::fetchResult(
        base + "/message/query" + pnfetch::tokenQuery(base) + "&count=" + std::to_string(count), "message");
    if (!result) return;
    const auto msgs = pnfetch::messagesOfReply(*result, PublicNumberProvider::userPhone());
    // The null `before` marks the messages as new, so they raise the unread counts. A failure is
    // logged rather than returned, since other accounts' messages may have been stored.
    if (!PublicNumberProvider::addPublicNumberMsgsWithTheBeforeMsgId(msgs, nullptr))
        platform::logf(platform::LogLevel::Warning, "[serviceaccounts] %zu new messages could not all be stored\n",
                       msgs.size());
}

}  // namespace

void PublicNumberStore::fetchAccounts() {
    // The worker returns early on failure; posting from here announces the fetch however it ended.
    storeAccounts();
    postChanged();
}

void PublicNumberStore::fetchMessages(int32_t count) {
    storeMessages(count);
    postChanged();
}

PublicNumberStore::Refresh PublicNumberStore::refreshPlan() {
    const auto now = static_cast<int64_t>(platform::Clock::now());
    const int64_t last = UserDefaultsCatalogue::read(kInfosTimeKey);
    // The limit is inclusive: with a last fetch at 1000, a refresh at 1600 takes messages only and
    // one at 1601 takes accounts first.
    return UserDefaultsCatalogue::read(kInfosFetchedKey) && now - last <= kAccountsFreshSeconds
               ? Refresh::MessagesOnly
               : Refresh::AccountsFirst;
}

void PublicNumberStore::refresh() {
    const bool accountsFirst = refreshPlan() == Refresh::AccountsFirst;
    platform::Queue::global()->async([accountsFirst] {
        if (accountsFirst) fetchAccounts();
        fetchMessages(5);
    });
}

void PublicNumberStore::refreshAll(int32_t count, std::function<void()> then) {
    // The lambda is mutable so that `then` can be moved out of it. It is queued on the main queue
    // behind both change posts, hence runs after them.
    platform::Queue::global()->async([count, then = std::move(then)]() mutable {
        fetchAccounts();
        fetchMessages(count);
        if (then) platform::Queue::main()->async(std::move(then));
    });
}

void PublicNumberStore::fetchOlder(const PublicNumberMessage& first, int32_t count, std::function<void(Older)> done) {
    const std::string base = AppConfiguration::openPlatformServerBase();
    const std::string url =
        base + "/message/query" + pnfetch::tokenQuery(base) + "&msg_id=" + platform::text::percentEncode(first.msgId) +
        "&count=" + std::to_string(count) + "&service_id=" + platform::text::percentEncode(first.sendId);
    // `first` is captured by value, because the caller's reference may be gone when the block
    // runs.
    platform::Queue::global()->async([url, first, done = std::move(done)] {
        // Stays in place both when no reply comes and when storing fails.
        Older outcome = Older::NoReply;
        if (const auto result = pnfetch::fetchResult(url, "older message")) {
            const Value& items = (*result)["messages"];
            std::vector<PublicNumberMessage> msgs;
            if (items.isArray())
                for (const Value& item : items.arrayValue())
                    if (auto msg = olderMessageOf(item)) msgs.push_back(std::move(*msg));
            // What could not be stored counts as no answer: paging stays open.
            if (PublicNumberProvider::addPublicNumberMsgsWithTheBeforeMsgId(msgs, &first))
                outcome = items.isArray() && !items.arrayValue().empty() ? Older::Stored : Older::NothingSent;
        }
        postChanged();
        if (done) platform::Queue::main()->async([done, outcome] { done(outcome); });
    });
}

int PublicNumberStore::infoRequests() { return gInfoRequests.load(); }
int PublicNumberStore::messageRequests() { return gMessageRequests.load(); }
// Call it with no fetch in flight: one still queued would count after the reset.
void PublicNumberStore::resetForTesting() {
    gInfoRequests = 0;
    gMessageRequests = 0;
}
