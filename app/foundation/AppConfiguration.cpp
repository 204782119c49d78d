/*
 * Holds the application's changeable settings in one process-wide object guarded by a single
 * mutex. Getters lock, copy a value out and unlock; setters lock and replace the stored value as
 * given, without checking its form. A few answers are fixed constants that take no lock and have
 * no setter. Two answers are worked out from other getters: the test for a service address, which
 * parses the URL and compares its host with the configured list, and the market timeline address.
 * A reset puts back the built-in defaults, dropping whatever the setters stored.
 */
#include "app/foundation/AppConfiguration.h"

#include <algorithm>
#include <cctype>

#include "platform/base/Mutex.h"

namespace {

// The member initialisers are the defaults, so a fresh Settings{} is the complete default state,
// and resetToDefaults() relies on that. A new setting needs its default here, or a reset leaves it
// empty or, for a plain number, zero.
struct Settings {
    // Bare host names without scheme or port, because isServiceHttpsUrl() compares them with a
    // host from which both have been cut. An entry written with a port would never match.
    std::vector<std::string> serviceHosts{"api.zuvi.cn", "www.zuvi.cn"};
    std::string shortLinkBase = "https://api.weibo.com";
    std::string shortLinkKey = "2849184197";
    std::string invitationHost = "https://www.zuvi.cn";
    // 4 shifted left by 20 bits is 4 * 1,048,576 = 4,194,304 bytes.
    size_t fetchCap = 4u << 20;
    std::string productKey = "zuvi_dialer_ios";
    std::string phoneAccountType = "phone";
    // Ends in a slash, unlike the other base addresses set here, so a path appended to it must not
    // begin with one.
    std::string yellowPageBaseUrl = "https://www.zuvi.cn/page/";
    std::string localServicesPackageBase = "https://static.zuvi.cn";
    std::string localServicesServerBase = "https://life.zuvi.cn";
    std::string openPlatformServerBase = "https://open.zuvi.cn";
    std::string mapHost = "maps.apple.com";
    std::string activityMarketUrl = "https://oss.zuvi.cn/activity_market/index.html";
    // The same text as invitationHost, freeCallPagesBase and feedbackFaqHost, but the four are
    // separate settings: changing one leaves the other three as they were.
    std::string makerSiteUrl = "https://www.zuvi.cn";
    std::string weiboPageUrl = "https://weibo.com/zuvidialer";
    std::string privacyPageUrl = "https://www.zuvi.cn/privacypolicy_contacts.html";
    bool developerCommands = false;
    // Name first, code second. A vector of pairs keeps this order and does not reject a repeated
    // name.
    std::vector<std::pair<std::string, std::string>> testCommandCodes{
        {"tips", "8477"},     {"clear", "25327"},         {"swipe", "79473"},
        {"caller", "225537"}, {"uploadLog", "875623564"}, {"collectLog", "2655328564"}};
    std::string logStoreAddress;
    // Larger than 2,147,483,647, the highest signed 32-bit value, so the id has to stay unsigned
    // wherever it is passed on.
    uint32_t pushAccessId = 2200071852u;
    std::string pushAccessKey = "I4NK37Q1ZV9D";
    std::string searchServiceBase = "https://search.zuvi.cn";
    std::string storePageUrl = "https://itunes.apple.com/cn/app/id1008245131";
    std::string paymentSourceApplication = "com.alipay.iphoneclient";
    std::string freeCallIntroUrl = "https://www.zuvi.cn/voip/intro.html";
    std::string freeCallPagesBase = "https://www.zuvi.cn";
    std::string downloadStorageBase = "https://cdn.zuvi.cn";
    std::string feedbackAppKey = "5512e3185324b2e27e766c0e";
    std::string feedbackBucketBase;
    std::string feedbackRuleHost;
    std::string feedbackFaqHost = "https://www.zuvi.cn";
    std::string shareServiceBase = "https://life.zuvi.cn:8443";
    // Ten minutes.
    double keptShareOfferSeconds = 600;
    std::string wechatAppId = "wx5e2c81d0b7a94f36";
    std::string qqAppId = "101173452";
    // A full address of its own: setDownloadStorageBase() does not move it, although the default
    // host is the same.
    std::string qqPreviewPictureUrl = "https://cdn.zuvi.cn/android/default/voipShare/shareicon_6.jpg";
    std::string alipayStoreUrl = "https://itunes.apple.com/cn/app/id333206289";
    std::string alipayReturnScheme = "zuvipay";
};

// Guards everything settings() returns. No method here calls another locking method while holding
// it, so the code does not depend on the mutex being recursive; keep it that way.
platform::Mutex gMutex;
// Built on the first call, which the language makes safe between threads. The returned reference
// is not protected by itself: callers must hold gMutex for as long as they use it.
Settings& settings() {
    static Settings s;
    return s;
}

}  // namespace

std::vector<std::string> AppConfiguration::serviceHosts() {
    platform::MutexLock lock(gMutex);
    // The copy is made before the lock is released at the end of the scope, so the caller's list
    // is not affected by a later setter.
    return settings().serviceHosts;
}
void AppConfiguration::setServiceHosts(std::vector<std::string> hosts) {
    platform::MutexLock lock(gMutex);
    // The parameter is already the method's own copy, so its storage is taken over instead of
    // being copied again. An empty list is accepted, and then isServiceHttpsUrl() answers false
    // for every address.
    settings().serviceHosts = std::move(hosts);
}

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can have.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The host of an "https://" address, lower-cased; "" for any other scheme.
std::string httpsHost(const std::string& url) {
    // Lowering the whole address first makes both the scheme test and the later host comparison
    // ignore case.
    const std::string l = lower(url);
    if (!l.starts_with("https://")) return "";
    std::string authority = l.substr(8, l.find_first_of("/?#", 8) - 8);
    // What stands before the last '@' is user information, not the host: "x@y@ab" gives "ab".
    // Without this step a listed name placed there could be mistaken for the host.
    if (auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    // A bracketed IPv6 address contains colons, so it must be handled before the port is cut:
    // "[::1]:8443" gives "[::1]". If the closing bracket is missing, npos + 1 wraps to 0 and the
    // result is empty, which counts as no host.
    if (authority.starts_with("[")) return authority.substr(0, authority.find(']') + 1);
    // Drops the port, so "ab:8443" gives "ab" and a listed host matches on whatever port the
    // address names. With no colon the whole text is kept.
    return authority.substr(0, authority.find(':'));
}

}  // namespace

// The host must equal a list entry in full, apart from case. Subdomains are not implied: each one
// has to be listed itself.
bool AppConfiguration::isServiceHttpsUrl(const std::string& url) {
    const std::string host = httpsHost(url);
    // Leaving here also keeps an empty list entry from matching an address of another scheme.
    if (host.empty()) return false;
    // The loop runs over a copy that lives until it ends. The mutex is held only while that copy
    // is made, so a setter on another thread cannot disturb the iteration.
    for (const auto& h : serviceHosts())
        if (lower(h) == host) return true;
    return false;
}
std::string AppConfiguration::shortLinkServiceBase() {
    platform::MutexLock lock(gMutex);
    return settings().shortLinkBase;
}
void AppConfiguration::setShortLinkServiceBase(const std::string& base) {
    platform::MutexLock lock(gMutex);
    settings().shortLinkBase = base;
}
std::string AppConfiguration::productKey() {
    platform::MutexLock lock(gMutex);
    return settings().productKey;
}
void AppConfiguration::setProductKey(const std::string& key) {
    platform::MutexLock lock(gMutex);
    settings().productKey = key;
}
std::string AppConfiguration::phoneAccountType() {
    platform::MutexLock lock(gMutex);
    return settings().phoneAccountType;
}
void AppConfiguration::setPhoneAccountType(const std::string& type) {
    platform::MutexLock lock(gMutex);
    settings().phoneAccountType = type;
}
std::string AppConfiguration::shortLinkAppKey() {
    platform::MutexLock lock(gMutex);
    return settings().shortLinkKey;
}
void AppConfiguration::setShortLinkAppKey(const std::string& key) {
    platform::MutexLock lock(gMutex);
    settings().shortLinkKey = key;
}
std::string AppConfiguration::invitationWebHost() {
    platform::MutexLock lock(gMutex);
    return settings().invitationHost;
}
void AppConfiguration::setInvitationWebHost(const std::string& host) {
    platform::MutexLock lock(gMutex);
    settings().invitationHost = host;
}
// This and the following constants are outside Settings, so resetToDefaults() has nothing to
// restore for them.
std::string AppConfiguration::smsFallbackLink() { return "http://t.cn/RzuviSm"; }
std::string AppConfiguration::pasteboardFallbackLink() { return "http://t.cn/RzuviCp"; }
std::string AppConfiguration::appGroupIdentifier() { return "group.cn.zuvi.dialer"; }
// The values come from the member initialisers of ScrambleConstants. With m = 7 and a = 11, m *
// 127 + a is 900, well under the 65536 limit stated there; check that again when changing either.
ScrambleConstants AppConfiguration::scrambleConstants() { return ScrambleConstants{}; }
// Filled by position: realm, user, password. All three are strings, so reordering the struct's
// members would still compile and silently swap the values.
RelayLogin AppConfiguration::builtInRelayLogin() { return RelayLogin{"*", "test-ann", "idling"}; }
size_t AppConfiguration::fetchSizeCap() {
    platform::MutexLock lock(gMutex);
    return settings().fetchCap;
}
// Any value is stored, zero included.
void AppConfiguration::setFetchSizeCap(size_t bytes) {
    platform::MutexLock lock(gMutex);
    settings().fetchCap = bytes;
}
std::string AppConfiguration::yellowPageBaseUrl() {
    platform::MutexLock lock(gMutex);
    return settings().yellowPageBaseUrl;
}
void AppConfiguration::setYellowPageBaseUrl(const std::string& base) {
    platform::MutexLock lock(gMutex);
    settings().yellowPageBaseUrl = base;
}
std::string AppConfiguration::localServicesPackageBase() {
    platform::MutexLock lock(gMutex);
    return settings().localServicesPackageBase;
}
void AppConfiguration::setLocalServicesPackageBase(const std::string& base) {
    platform::MutexLock lock(gMutex);
    settings().localServicesPackageBase = base;
}
std::string AppConfiguration::localServicesServerBase() {
    platform::MutexLock lock(gMutex);
    return settings().localServicesServerBase;
}
void AppConfiguration::setLocalServicesServerBase(const std::string& base) {
    platform::MutexLock lock(gMutex);
    settings().localServicesServerBase = base;
}
std::string AppConfiguration::openPlatformServerBase() {
    platform::MutexLock lock(gMutex);
    return settings().openPlatformServerBase;
}
void AppConfiguration::setOpenPlatformServerBase(const std::string& base) {
    platform::MutexLock lock(gMutex);
    settings().openPlatformServerBase = base;
}
std::string AppConfiguration::mapHost() {
    platform::MutexLock lock(gMutex);
    return settings().mapHost;
}
// A host name without a scheme, as in the default, not a base address like most of its neighbours.
void AppConfiguration::setMapHost(const std::string& host) {
    platform::MutexLock lock(gMutex);
    settings().mapHost = host;
}
std::string AppConfiguration::activityMarketUrl() {
    platform::MutexLock lock(gMutex);
    return settings().activityMarketUrl;
}
void AppConfiguration::setActivityMarketUrl(const std::string& url) {
    platform::MutexLock lock(gMutex);
    settings().activityMarketUrl = url;
}
// Built anew at each call, so it follows setDownloadStorageBase(). It takes no lock itself because
// downloadStorageBase() does. The path starts with a slash, so a base that ends in one would give
// two.
std::string AppConfiguration::marketTimelineUrl() {
    return downloadStorageBase() + "/voip/inapp/v_timeline/index.html";
}
std::string AppConfiguration::makerSiteUrl() {
    platform::MutexLock lock(gMutex);
    return settings().makerSiteUrl;
}
void AppConfiguration::setMakerSiteUrl(const std::string& url) {
    platform::MutexLock lock(gMutex);
    settings().makerSiteUrl = url;
}
std::string AppConfiguration::weiboPageUrl() {
    platform::MutexLock lock(gMutex);
    return settings().weiboPageUrl;
}
void AppConfiguration::setWeiboPageUrl(const std::string& url) {
    platform::MutexLock lock(gMutex);
    settings().weiboPageUrl = url;
}
std::string AppConfiguration::privacyPageUrl() {
    platform::MutexLock lock(gMutex);
    return settings().privacyPageUrl;
}
void AppConfiguration::setPrivacyPageUrl(const std::string& url) {
    platform::MutexLock lock(gMutex);
    settings().privacyPageUrl = url;
}
// Only reports the switch. The access code and command codes are returned whether it is on or off,
// so the code that runs commands has to ask here.
bool AppConfiguration::developerCommandsEnabled() {
    platform::MutexLock lock(gMutex);
    return settings().developerCommands;
}
void AppConfiguration::setDeveloperCommandsEnabled(bool enabled) {
    platform::MutexLock lock(gMutex);
    settings().developerCommands = enabled;
}
std::string AppConfiguration::testAccessCode() { return "#*8619*#"; }
std::vector<std::pair<std::string, std::string>> AppConfiguration::testCommandCodes() {
    platform::MutexLock lock(gMutex);
    return settings().testCommandCodes;
}
// Replaces the whole list: to change one code, pass the others along with it.
void AppConfiguration::setTestCommandCodes(std::vector<std::pair<std::string, std::string>> codes) {
    platform::MutexLock lock(gMutex);
    settings().testCommandCodes = std::move(codes);
}
std::string AppConfiguration::logStoreAddress() {
    platform::MutexLock lock(gMutex);
    return settings().logStoreAddress;
}
void AppConfiguration::setLogStoreAddress(const std::string& address) {
    platform::MutexLock lock(gMutex);
    settings().logStoreAddress = address;
}
uint32_t AppConfiguration::pushAccessId() {
    platform::MutexLock lock(gMutex);
    return settings().pushAccessId;
}
std::string AppConfiguration::pushAccessKey() {
    platform::MutexLock lock(gMutex);
    return settings().pushAccessKey;
}
// Both values are written under one lock, so no getter can run while only one of them is new.
// There is no setter for either alone.
void AppConfiguration::setPushAccess(uint32_t accessId, const std::string& accessKey) {
    platform::MutexLock lock(gMutex);
    settings().pushAccessId = accessId;
    settings().pushAccessKey = accessKey;
}
std::string AppConfiguration::searchServiceBase() {
    platform::MutexLock lock(gMutex);
    return settings().searchServiceBase;
}
void AppConfiguration::setSearchServiceBase(const std::string& base) {
    platform::MutexLock lock(gMutex);
    settings().searchServiceBase = base;
}
std::string AppConfiguration::storePageUrl() {
    platform::MutexLock lock(gMutex);
    return settings().storePageUrl;
}
void AppConfiguration::setStorePageUrl(const std::string& url) {
    platform::MutexLock lock(gMutex);
    settings().storePageUrl = url;
}
std::string AppConfiguration::freeCallIntroUrl() {
    platform::MutexLock lock(gMutex);
    return settings().freeCallIntroUrl;
}
void AppConfiguration::setFreeCallIntroUrl(const std::string& url) {
    platform::MutexLock lock(gMutex);
    settings().freeCallIntroUrl = url;
}
std::string AppConfiguration::freeCallPagesBase() {
    platform::MutexLock lock(gMutex);
    return settings().freeCallPagesBase;
}
void AppConfiguration::setFreeCallPagesBase(const std::string& base) {
    platform::MutexLock lock(gMutex);
    settings().freeCallPagesBase = base;
}
std::string AppConfiguration::downloadStorageBase() {
    platform::MutexLock lock(gMutex);
    return settings().downloadStorageBase;
}
// Also changes the address marketTimelineUrl() returns.
void AppConfiguration::setDownloadStorageBase(const std::string& base) {
    platform::MutexLock lock(gMutex);
    settings().downloadStorageBase = base;
}
std::string AppConfiguration::paymentSourceApplication() {
    platform::MutexLock lock(gMutex);
    return settings().paymentSourceApplication;
}
void AppConfiguration::setPaymentSourceApplication(const std::string& source) {
    platform::MutexLock lock(gMutex);
    settings().paymentSourceApplication = source;
}
// Defines one locked getter and setter pair for a string member of Settings; the third argument is
// that member's name. Both methods must already be declared in the class, or the expansion does
// not compile. The body ends in a brace, so uses need no semicolon. DIALER_TEXT_SETTING below
// expands to the same code.
#define DIALER_FEEDBACK_SETTING(Getter, Setter, field)        \
    std::string AppConfiguration::Getter() {                  \
        platform::MutexLock lock(gMutex);                     \
        return settings().field;                              \
    }                                                         \
    void AppConfiguration::Setter(const std::string& value) { \
        platform::MutexLock lock(gMutex);                     \
        settings().field = value;                             \
    }
DIALER_FEEDBACK_SETTING(feedbackAppKey, setFeedbackAppKey, feedbackAppKey)
DIALER_FEEDBACK_SETTING(feedbackBucketBase, setFeedbackBucketBase, feedbackBucketBase)
DIALER_FEEDBACK_SETTING(feedbackRuleHost, setFeedbackRuleHost, feedbackRuleHost)
DIALER_FEEDBACK_SETTING(feedbackFaqHost, setFeedbackFaqHost, feedbackFaqHost)
#undef DIALER_FEEDBACK_SETTING
#define DIALER_TEXT_SETTING(getter, setter, field)            \
    std::string AppConfiguration::getter() {                  \
        platform::MutexLock lock(gMutex);                     \
        return settings().field;                              \
    }                                                         \
    void AppConfiguration::setter(const std::string& value) { \
        platform::MutexLock lock(gMutex);                     \
        settings().field = value;                             \
    }
DIALER_TEXT_SETTING(wechatAppId, setWechatAppId, wechatAppId)
DIALER_TEXT_SETTING(qqAppId, setQQAppId, qqAppId)
DIALER_TEXT_SETTING(qqPreviewPictureUrl, setQQPreviewPictureUrl, qqPreviewPictureUrl)
DIALER_TEXT_SETTING(alipayStoreUrl, setAlipayStoreUrl, alipayStoreUrl)
DIALER_TEXT_SETTING(alipayReturnScheme, setAlipayReturnScheme, alipayReturnScheme)
DIALER_TEXT_SETTING(shareServiceBase, setShareServiceBase, shareServiceBase)
#undef DIALER_TEXT_SETTING

double AppConfiguration::keptShareOfferSeconds() {
    platform::MutexLock lock(gMutex);
    return settings().keptShareOfferSeconds;
}
// Fractions of a second are kept, and no range is enforced.
void AppConfiguration::setKeptShareOfferSeconds(double seconds) {
    platform::MutexLock lock(gMutex);
    settings().keptShareOfferSeconds = seconds;
}

void AppConfiguration::resetToDefaults() {
    platform::MutexLock lock(gMutex);
    // The new object is complete before it is assigned, and the lock covers the whole assignment,
    // so other threads see either the old settings or the defaults, not a mixture. Tests that
    // change settings can call this to undo all of them at once.
    settings() = Settings{};
}
