/*
 * Messages go out and answers come in through one shared State and its mutex. A send checks that
 * the application is installed, then appends a Share or PayRequest to a list. On the way back, a
 * URL maker writes the answer into a URL; the matching handler compares the scheme with the
 * registered id, splits the URL and calls the receiver. The id must be registered before a handler
 * accepts anything. Makers and handlers have to agree on the hosts "resp" and "req", the query
 * keys and the words for each kind.
 */
#include "platform/kits/ShareKit.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "platform/base/Mutex.h"
#include "platform/foundation/Text.h"

namespace platform {
namespace {

constexpr const char* kWechatStoreLink = "https://itunes.apple.com/cn/app/id414478124";
constexpr const char* kQQStoreLink = "https://itunes.apple.com/cn/app/id444934666";

// Starts with nothing installed, so until the device side changes that, WeChat sends answer false
// and sendQQNews answers 1.
struct State {
    Mutex mutex;
    std::vector<ShareKit::Share> shares GUARDED_BY(mutex);
    std::vector<ShareKit::PayRequest> payRequests GUARDED_BY(mutex);
    std::string wechatAppId GUARDED_BY(mutex);
    std::string qqAppId GUARDED_BY(mutex);
    bool wechatInstalled GUARDED_BY(mutex) = false;
    // Only reported by isWechatApiSupported; the sends look at wechatInstalled alone.
    bool wechatApiSupported GUARDED_BY(mutex) = false;
    bool qqInstalled GUARDED_BY(mutex) = false;
    int qqSendResult GUARDED_BY(mutex) = 0;
};

State& shareState() {
    static State s;
    return s;
}

std::string lowerScheme(const std::string& url) {
    const size_t colon = url.find("://");
    if (colon == std::string::npos) return "";
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

// The host and the decoded query of "<scheme>://<host>?k=v&…"; nothing for a malformed one.
bool splitKitURL(const std::string& url, std::string& host, std::map<std::string, std::string>& query) {
    const size_t start = url.find("://");
    if (start == std::string::npos) return false;
    const std::string rest = url.substr(start + 3);
    const size_t q = rest.find('?');
    host = rest.substr(0, q);
    if (q == std::string::npos) return true;
    // A view into rest, which has to stay alive and unchanged while the loop cuts pieces off the
    // front.
    std::string_view pairs(rest);
    pairs.remove_prefix(q + 1);
    // For "kind=pay&errCode=-2" the first turn finds '&' at 8, reads "kind=pay" and removes 9
    // characters; the second finds no '&', takes all that is left and stops.
    while (!pairs.empty()) {
        const size_t amp = pairs.find('&');
        const std::string_view pair = pairs.substr(0, amp);
        const size_t eq = pair.find('=');
        // Decoded only after the cuts at '&' and '=', so an encoded "%26" or "%3D" inside a value
        // does not split it. A pair without '=' becomes a key with an empty value.
        auto key = text::percentDecode(pair.substr(0, eq));
        auto value = text::percentDecode(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
        // One undecodable pair rejects the whole URL. The host and earlier pairs are already
        // filled in by then, so a caller must not use them after false.
        if (!key || !value) return false;
        // When a key is repeated, the last value wins.
        query[*key] = *value;
        if (amp == std::string_view::npos) break;
        pairs.remove_prefix(amp + 1);
    }
    return true;
}

// A missing key and a value that does not begin with a number both give 0, so the caller cannot
// tell them from a real 0.
int intOf(const std::map<std::string, std::string>& query, const std::string& key) {
    auto it = query.find(key);
    return it == query.end() ? 0 : std::atoi(it->second.c_str());
}

std::string textOf(const std::map<std::string, std::string>& query, const std::string& key) {
    auto it = query.find(key);
    return it == query.end() ? "" : it->second;
}

std::string lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The common end of the text, page and image sends. Check and append share one lock, so
// setWechatAvailability cannot change the answer between them; when WeChat is missing, the share
// is dropped unrecorded.
bool recordWechat(ShareKit::Share share) {
    MutexLock lock(shareState().mutex);
    if (!shareState().wechatInstalled) return false;
    shareState().shares.push_back(std::move(share));
    return true;
}

// Scenes other than 1 all count as a chat, so 2 gives WechatSession just as 0 does.
ShareKit::Channel wechatChannel(int scene) {
    return scene == 1 ? ShareKit::Channel::WechatTimeline : ShareKit::Channel::WechatSession;
}

}  // namespace

void ShareKit::registerWechatApp(const std::string& appId) {
    MutexLock lock(shareState().mutex);
    shareState().wechatAppId = appId;
}

std::string ShareKit::wechatAppId() {
    MutexLock lock(shareState().mutex);
    return shareState().wechatAppId;
}

bool ShareKit::isWechatInstalled() {
    MutexLock lock(shareState().mutex);
    return shareState().wechatInstalled;
}

bool ShareKit::isWechatApiSupported() {
    MutexLock lock(shareState().mutex);
    return shareState().wechatApiSupported;
}

std::string ShareKit::wechatInstallUrl() { return kWechatStoreLink; }

bool ShareKit::sendWechatText(const std::string& text, int scene) {
    Share share;
    share.channel = wechatChannel(scene);
    share.kind = Kind::Text;
    share.text = text;
    return recordWechat(std::move(share));
}

bool ShareKit::sendWechatWebPage(const std::string& title, const std::string& description, const std::string& url,
                                 size_t thumbnailBytes, int scene) {
    Share share;
    share.channel = wechatChannel(scene);
    share.kind = Kind::WebPage;
    share.title = title;
    share.description = description;
    share.url = url;
    share.thumbnailBytes = thumbnailBytes;
    return recordWechat(std::move(share));
}

bool ShareKit::sendWechatImage(std::vector<uint8_t> imageData, int scene) {
    Share share;
    share.channel = wechatChannel(scene);
    share.kind = Kind::Image;
    share.imageData = std::move(imageData);
    return recordWechat(std::move(share));
}

// Follows the same rule as recordWechat, but keeps its own list, since a pay request is not a
// Share.
bool ShareKit::sendWechatPay(const PayRequest& request) {
    MutexLock lock(shareState().mutex);
    if (!shareState().wechatInstalled) return false;
    shareState().payRequests.push_back(request);
    return true;
}

// The result says whose URL it was, not whether the receiver was called: a matching URL with
// another host than "resp" or "req" gives true and no call.
bool ShareKit::handleWechatOpenURL(const std::string& url, WechatApiDelegate& receiver) {
    // Copied out by a call that releases the lock again, so the receiver below runs without it and
    // may call ShareKit itself.
    const std::string appId = wechatAppId();
    // The empty check matters: with no id registered, a URL without "://" has the empty scheme too
    // and would otherwise match.
    if (appId.empty() || lowerScheme(url) != lowered(appId)) return false;
    std::string host;
    std::map<std::string, std::string> query;
    if (!splitKitURL(url, host, query)) return true;  // WeChat's, but unreadable: dropped
    const std::string kind = textOf(query, "kind");
    if (host == "resp") {
        WechatResponse response;
        // A missing kind reads as the empty text and so ends up as Other, like an unknown word.
        response.kind = kind == "send"  ? WechatResponse::Kind::SendMessage
                        : kind == "pay" ? WechatResponse::Kind::Pay
                                        : WechatResponse::Kind::Other;
        response.errCode = intOf(query, "errCode");
        response.errStr = textOf(query, "errStr");
        receiver.onResp(response);
    } else if (host == "req") {
        WechatRequest request;
        request.kind = kind == "get"      ? WechatRequest::Kind::GetMessage
                       : kind == "show"   ? WechatRequest::Kind::ShowMessage
                       : kind == "launch" ? WechatRequest::Kind::Launch
                                          : WechatRequest::Kind::Other;
        request.title = textOf(query, "title");
        request.description = textOf(query, "description");
        request.extInfo = textOf(query, "extInfo");
        // Clamped before the cast: a length of -5 becomes 0, where a direct cast to the unsigned
        // size_t would give a huge number.
        request.thumbLength = static_cast<size_t>(std::max(0, intOf(query, "thumbLength")));
        receiver.onReq(request);
    }
    return true;
}

void ShareKit::registerQQApp(const std::string& appId) {
    MutexLock lock(shareState().mutex);
    shareState().qqAppId = appId;
}

std::string ShareKit::qqAppId() {
    MutexLock lock(shareState().mutex);
    return shareState().qqAppId;
}

bool ShareKit::isQQInstalled() {
    MutexLock lock(shareState().mutex);
    return shareState().qqInstalled;
}

std::string ShareKit::qqInstallUrl() { return kQQStoreLink; }

// Unlike the WeChat sends, this returns a number. A missing QQ gives 1 and records nothing;
// otherwise the share is recorded whatever the set result is, so after setQQSendResult(5) the
// share is in the list and the caller gets 5.
int ShareKit::sendQQNews(const std::string& title, const std::string& description, const std::string& url,
                         const std::string& imageUrl, bool qzone) {
    MutexLock lock(shareState().mutex);
    if (!shareState().qqInstalled) return 1;  // the kit's "QQ not installed"
    Share share;
    share.channel = qzone ? Channel::Qzone : Channel::QQ;
    share.kind = Kind::News;
    share.title = title;
    share.description = description;
    share.url = url;
    share.imageUrl = imageUrl;
    shareState().shares.push_back(std::move(share));
    return shareState().qqSendResult;
}

bool ShareKit::handleQQOpenURL(const std::string& url, QQApiDelegate& receiver) {
    const std::string appId = qqAppId();
    if (appId.empty() || lowerScheme(url) != "tencent" + lowered(appId)) return false;
    std::string host;
    std::map<std::string, std::string> query;
    // As with WeChat, an unreadable URL is still claimed, so the caller does not offer it
    // elsewhere, but the receiver hears nothing.
    if (!splitKitURL(url, host, query)) return true;
    if (host == "resp")
        receiver.onResp({intOf(query, "type"), textOf(query, "result")});
    else if (host == "req")
        receiver.onReq(intOf(query, "type"));
    return true;
}

void ShareKit::setWechatAvailability(bool installed, bool apiSupported) {
    MutexLock lock(shareState().mutex);
    shareState().wechatInstalled = installed;
    shareState().wechatApiSupported = apiSupported;
}

void ShareKit::setQQInstalled(bool installed) {
    MutexLock lock(shareState().mutex);
    shareState().qqInstalled = installed;
}

void ShareKit::setQQSendResult(int result) {
    MutexLock lock(shareState().mutex);
    shareState().qqSendResult = result;
}

std::vector<ShareKit::Share> ShareKit::shares() {
    MutexLock lock(shareState().mutex);
    return shareState().shares;
}

std::vector<ShareKit::PayRequest> ShareKit::payRequests() {
    MutexLock lock(shareState().mutex);
    return shareState().payRequests;
}

std::string ShareKit::wechatResponseURL(WechatResponse::Kind kind, int errCode, const std::string& errStr) {
    const char* name = kind == WechatResponse::Kind::SendMessage ? "send"
                       : kind == WechatResponse::Kind::Pay       ? "pay"
                                                                 : "other";
    return wechatAppId() + "://resp?kind=" + name + "&errCode=" + std::to_string(errCode) +
           "&errStr=" + text::percentEncode(errStr);
}

std::string ShareKit::wechatRequestURL(const WechatRequest& request) {
    // These words are the ones handleWechatOpenURL compares with; a word changed on one side only
    // would arrive as Other. "other" itself is not compared there and falls through to
    // Kind::Other.
    const char* name = request.kind == WechatRequest::Kind::GetMessage    ? "get"
                       : request.kind == WechatRequest::Kind::ShowMessage ? "show"
                       : request.kind == WechatRequest::Kind::Launch      ? "launch"
                                                                          : "other";
    return wechatAppId() + "://req?kind=" + name + "&title=" + text::percentEncode(request.title) +
           "&description=" + text::percentEncode(request.description) +
           "&extInfo=" + text::percentEncode(request.extInfo) + "&thumbLength=" + std::to_string(request.thumbLength);
}

std::string ShareKit::qqResponseURL(int type, const std::string& result) {
    return "tencent" + qqAppId() + "://resp?type=" + std::to_string(type) + "&result=" + text::percentEncode(result);
}

void ShareKit::resetForTesting() {
    State& s = shareState();
    MutexLock lock(s.mutex);
    // Returns to the defaults of State and empties both lists; the registered ids are kept, so
    // their URLs are still recognised.
    s.wechatInstalled = s.wechatApiSupported = s.qqInstalled = false;
    s.qqSendResult = 0;
    s.shares.clear();
    s.payRequests.clear();
}

}  // namespace platform
