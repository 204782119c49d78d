/*
 * Builds invitation links, shortens them, and hands them to messages, the pasteboard or the share
 * kits, recording each share for statistics. Message and pasteboard shares first require a stored
 * invitation code and a non-empty link, then do their work in the callback of the shortening step.
 * That step answers from a dictionary in user defaults when it can, and otherwise fetches on the
 * service queue and returns to the main thread. Failed shortening hands back the long link itself,
 * which the callers detect by comparing the two strings. The share kit calls use the link exactly
 * as given, with neither a code check nor shortening.
 */
#include "app/account/ui/share/FunctionUtilityShare.h"

#include "app/contactinfo/ui/composer/ZVMFMessageActionController.h"
#include "app/account/ui/share/QQShareController.h"
#include "app/account/ui/share/ZVShareController.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/BuildInfo.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/net/FunctionUtilityNet.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/AppContext.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Text.h"

using platform::Value;

namespace {

// A reference to the catalogue's own key, so reads through this name and writes through
// kVoipShortUrlDic reach the same entry.
constexpr const UserDefaultsKeyDictionary& kShortUrlCacheKey = UserDefaultsCatalogue::kVoipShortUrlDic;
// Kept as text because the leading zero must survive into the link.
constexpr const char* kChannel = "010100";

std::string shareLocalized(const std::string& key) { return platform::Localization::localizedString(key, ""); }

// The invitation code, or nothing when none (or an empty one) is stored.
std::optional<std::string> invitationCode() {
    auto code = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipInvitationCode);
    if (!code || code->empty()) return std::nullopt;
    return code;
}

// Sends one event to two recorders: the analytics manager takes the label directly, the usage
// record takes it under "fromWhere".
void recordShare(const std::string& event, const std::string& label) {
    ZVAnalyticManager::sharedManager()->logEventLabel(event, label);
    DialerUsageRecord::recordpathValues(event, Value::Dictionary{{"fromWhere", label}});
}

// "%@" placeholders filled in order.
std::string formatObjects(const std::string& format, const std::vector<std::string>& args) {
    // The search runs over the format alone, so a "%@" inside an argument is not filled again.
    // Placeholders beyond the arguments become empty and surplus arguments are dropped: "%@ - %@"
    // with only "A" gives "A - ".
    std::string out;
    size_t next = 0, pos = 0;
    while (true) {
        size_t at = format.find("%@", pos);
        if (at == std::string::npos) break;
        out += format.substr(pos, at - pos);
        out += next < args.size() ? args[next++] : "";
        pos = at + 2;
    }
    // After a placeholder at the very end, pos equals the format's length; substr accepts that and
    // returns an empty string.
    return out + format.substr(pos);
}

// The short link from the service's answer, when it gives one.
std::optional<std::string> shortUrlFromAnswer(const std::optional<std::string>& answer) {
    if (!answer) return std::nullopt;
    auto json = FunctionUtility::getDictionaryFromJsonString(answer);
    if (!json || !json->isDictionary()) return std::nullopt;
    // The request carries a single url_long, so only the first entry of "urls" is looked at.
    const Value& first = (*json)["urls"].at(0);
    if (!first.isDictionary() || first.size() == 0) return std::nullopt;
    // An entry counts only when its "result" is 1; with another value the short link is ignored
    // even if present.
    if (first["result"].integerValue() != 1) return std::nullopt;
    const Value& shortUrl = first["url_short"];
    if (!shortUrl.isString() || shortUrl.stringValue().empty()) return std::nullopt;
    return shortUrl.stringValue();
}

}  // namespace

// The block runs before this returns on a cache hit, but later on the main thread after a fetch,
// so callers must cope with both orders. It is called once either way, and an empty block is
// skipped.
void FunctionUtilityShare::shortenUrlAndBlock(const std::string& longUrl,
                                              std::function<void(const std::string&)> block) {
    auto cache = UserDefaultsCatalogue::read(kShortUrlCacheKey).value_or(Value::Dictionary{});
    if (auto it = cache.find(longUrl); it != cache.end() && it->second.isString()) {
        if (block) block(it->second.stringValue());
        return;
    }
    // The long link has its own "?" and "&". Without the encoding, its "&channel=" would be read
    // as a parameter of this request and cut url_long short.
    const std::string request = AppConfiguration::shortLinkServiceBase() + "/2/short_url/shorten.json?source=" +
                                platform::text::percentEncode(AppConfiguration::shortLinkAppKey()) +
                                "&url_long=" + platform::text::percentEncode(longUrl);
    // Captured by value, because the function has returned by the time the fetch runs.
    CalderFeatureExecutor::getQueue()->async([request, longUrl, block] {
        const auto answer = FunctionUtilityNet::getRemoteTxtContent(request);
        // The sync call holds the worker until the main thread step ends, which keeps the
        // references to its locals valid. The service queue must therefore not be the main queue,
        // or this would deadlock.
        platform::Queue::main()->sync([&] {
            std::string result = longUrl;
            // Only a real short link is cached. After a failure the long link is passed on but not
            // stored, so the next call tries again.
            if (auto shortUrl = shortUrlFromAnswer(answer)) {
                result = *shortUrl;
                // Read again rather than reusing the dictionary from before the fetch, since other
                // links may have been stored meanwhile and writing the old copy would drop them.
                auto cache = UserDefaultsCatalogue::read(kShortUrlCacheKey).value_or(Value::Dictionary{});
                cache[longUrl] = Value(result);
                UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipShortUrlDic, cache);
            }
            if (block) block(result);
        });
    });
}

FunctionUtilityShare::Text FunctionUtilityShare::generateWechatMessageAndFrom(const std::string& tempId,
                                                                              const std::string& from) {
    // This base has no query, so the parameters are joined with "?".
    return generateUrlMessageAndTemptIdAndFrom(
        AppConfiguration::invitationWebHost() + "/mactivity/contacts/dec2/index.html", tempId, from);
}

FunctionUtilityShare::Text FunctionUtilityShare::generateUrlMessageAndTemptIdAndFrom(const std::string& base,
                                                                                     const std::string& tempId,
                                                                                     const std::string& from) {
    const auto code = invitationCode();
    if (!code) return std::nullopt;  // never "(null)" in a link that is sent to others
    using platform::text::percentEncode;
    // A link that has a query already gets ours joined with "&".
    const char* join = base.find('?') == std::string::npos ? "?" : "&";
    // A base of "page?x=1" gives "page?x=1&inviteCode=..."; plain "page" gives
    // "page?inviteCode=...". The code, tempId and from are encoded because they may hold
    // characters that would split the query.
    return base + join + "inviteCode=" + percentEncode(*code) + "&versionCode=" + BuildInfo::kBuildNumber +
           "&channel=" + kChannel + "&tempId=" + percentEncode(tempId) + "&share=" + percentEncode(from);
}

// True means the share was started, not that a message was sent: after a cache miss the composer
// appears only once the fetch has ended.
bool FunctionUtilityShare::shareSMSAndNeedDefaultAndMessageAndNumberAndFromWhere(const std::string& link,
                                                                                 bool needDefault,
                                                                                 const std::string& message,
                                                                                 const std::string& number,
                                                                                 const std::string& fromWhere) {
    if (!invitationCode() || link.empty()) return false;
    shortenUrlAndBlock(link, [link, needDefault, message, number, fromWhere](const std::string& shortened) {
        std::string url = shortened;
        // Equality with the long link is the sign that shortening failed. With needDefault the
        // fixed fallback replaces it; without, the long link goes out.
        if (needDefault && url == link) url = AppConfiguration::smsFallbackLink();
        // Looked up inside the callback, so the composer is presented on the navigation controller
        // current at that moment.
        std::shared_ptr<platform::ViewController> page = AppContext::get().navigationController();
        ZVMFMessageActionController::sendMessageToNumberWithMessagePresentedBy(number, message + url, page);
        recordShare("EV_VOIP_SHARE_SINGLE_SMS", fromWhere);
    });
    return true;
}

bool FunctionUtilityShare::sharePasteboardAndNeedDefaultAndFromWhere(const std::string& link, bool needDefault,
                                                                     const std::string& fromWhere) {
    if (!invitationCode() || link.empty()) return false;
    shortenUrlAndBlock(link, [link, needDefault, fromWhere](const std::string& shortened) {
        std::string url = shortened;
        if (needDefault && url == link) url = AppConfiguration::pasteboardFallbackLink();
        // The code is read again because the fetch may have taken a while. Returning here leaves
        // the pasteboard untouched, shows no alert and records nothing, although the caller
        // already got true.
        const auto code = invitationCode();
        if (!code) return;  // signed out meanwhile
        // Placeholders are filled by position, so each translation must name the code first and
        // the link second.
        const std::string text = formatObjects(shareLocalized("voip_copy_share_message"), {*code, url});
        platform::Pasteboard::general().setString(text);
        DefaultUIAlertViewHandler::showAlertView(shareLocalized("voip_copy_success"), std::nullopt);
        recordShare("EV_VOIP_SHARE_SINGLE_COPY", fromWhere);
    });
    return true;
}

void FunctionUtilityShare::shareByWeixinAndDescriptionAndUrlAndFromWhere(const std::string& title,
                                                                         const std::string& desc,
                                                                         const std::string& url,
                                                                         const std::string& fromWhere) {
    // The false flag selects a single chat instead of the timeline. No callback is passed, so the
    // record below counts the attempt, whatever the user does in the share kit.
    ZVShareController::controller()->voipWechatShareAndDescriptionAndUrlAndIfTimeLineAndBlock(title, desc, url, false,
                                                                                              nullptr);
    recordShare("EV_VOIP_SHARE_SINGLE_WECHAT", fromWhere);
}

void FunctionUtilityShare::shareByWeixinTimelineAndDescriptionAndUrlAndFromWhere(const std::string& title,
                                                                                 const std::string& desc,
                                                                                 const std::string& url,
                                                                                 const std::string& fromWhere) {
    // Same call as for a single chat, but with the timeline flag set and its own event name.
    ZVShareController::controller()->voipWechatShareAndDescriptionAndUrlAndIfTimeLineAndBlock(title, desc, url, true,
                                                                                              nullptr);
    recordShare("EV_VOIP_SHARE_TIMELINE_WECHAT", fromWhere);
}

void FunctionUtilityShare::shareByQQAndDescriptionAndUrlAndImageUrlAndFromWhere(const std::string& title,
                                                                                const std::string& desc,
                                                                                const std::string& url,
                                                                                const std::string& imageUrl,
                                                                                const std::string& fromWhere) {
    // The false flag sends to a QQ chat rather than QQ Zone; as with WeChat, the outcome is not
    // reported back here.
    QQShareController::instance()->shareQQMessageAndDescriptionAndUrlAndImageUrlAndIfQQZoneAndBlock(
        title, desc, url, imageUrl, false, nullptr);
    recordShare("EV_VOIP_SHARE_SINGLE_QQ", fromWhere);
}

void FunctionUtilityShare::shareByQQZoneAndDescriptionAndUrlAndImageUrlAndFromWhere(const std::string& title,
                                                                                    const std::string& desc,
                                                                                    const std::string& url,
                                                                                    const std::string& imageUrl,
                                                                                    const std::string&) {
    QQShareController::instance()->shareQQMessageAndDescriptionAndUrlAndImageUrlAndIfQQZoneAndBlock(
        title, desc, url, imageUrl, true, nullptr);
    // The label is fixed here; the caller's last argument is unnamed and does not affect the
    // record.
    recordShare("EV_VOIP_SHARE_QZONE_QQ", "from_share_timeline_page");
}
