#pragma once
// Deployment values and built-in constants of the application, in one place: service
// hosts, the short-link service and its application key, the invitation page's host and
// fallback links, the application group, and the constants of the stored-secret scramble.
// Each is a setting with its built-in default; the device side and tests change them.
// Safe from any thread.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The static login the service's media relays expect of every client. Realm "*" answers
// whichever realm a relay names in its challenge.
struct RelayLogin {
    std::string realm;
    std::string user;
    std::string password;
};

struct ScrambleConstants {
    int d1 = 3;  // first rotation point: n / d1
    int d2 = 5;  // second rotation point: n / d2
    int m = 7;   // multiplier (m * 127 + a stays below 65536)
    int a = 11;  // addend
};

class AppConfiguration {
public:
    // Hosts of the application's own services: the only hosts that get the session token.
    static std::vector<std::string> serviceHosts();
    static void setServiceHosts(std::vector<std::string> hosts);
    // Whether the address is an "https://" address of one of those hosts.
    static bool isServiceHttpsUrl(const std::string& url);
    // The short-link service: base URL ("https://host[:port]") and 10-digit application key.
    static std::string shortLinkServiceBase();
    static void setShortLinkServiceBase(const std::string& base);
    static std::string shortLinkAppKey();
    static void setShortLinkAppKey(const std::string& key);
    // The maker's web host of the invitation page ("https://host").
    static std::string invitationWebHost();
    static void setInvitationWebHost(const std::string& host);
    // Fixed short links of the invitation page, used when shortening fails.
    static std::string smsFallbackLink();
    static std::string pasteboardFallbackLink();
    // The application group shared with the extension.
    static std::string appGroupIdentifier();
    static ScrambleConstants scrambleConstants();
    // The relay login a device uses while it has stored none of its own (realm "*", user
    // "test-ann", password "idling"); a deployment stores its own through
    // PJSIPManager::setRelayLogin.
    static RelayLogin builtInRelayLogin();
    // The product key the servers know the application by (activation, advertisements).
    static std::string productKey();
    static void setProductKey(const std::string& key);
    // The account kind the login services send for phone-number accounts.
    static std::string phoneAccountType();
    static void setPhoneAccountType(const std::string& type);
    // Largest body a plain fetch keeps (bytes).
    static size_t fetchSizeCap();
    static void setFetchSizeCap(size_t bytes);
    // The local-services pages' base address on the page server (https, path "/page/").
    static std::string yellowPageBaseUrl();
    static void setYellowPageBaseUrl(const std::string& base);
    // The local-services package server (web-bundle packages) and the life-service server
    // (index and coupon requests), as "https://host[:port]": the only places those
    // requests go, the session token with them.
    static std::string localServicesPackageBase();
    static void setLocalServicesPackageBase(const std::string& base);
    static std::string localServicesServerBase();
    static void setLocalServicesServerBase(const std::string& base);
    // The open-platform server ("https://host[:port]") that service-account messages come
    // from, the session token with them.
    static std::string openPlatformServerBase();
    static void setOpenPlatformServerBase(const std::string& base);
    // The host of the system's map service: http links to it open in the maps.
    static std::string mapHost();
    static void setMapHost(const std::string& host);
    // The activity-market page, whose openings are counted.
    static std::string activityMarketUrl();
    static void setActivityMarketUrl(const std::string& url);
    // The market timeline (earn-minutes) page on the download storage server.
    static std::string marketTimelineUrl();
    // Addresses the about page opens: the maker's web site, the product's Weibo page and
    // the privacy statement. Each is also a localisation key, so a language may point
    // elsewhere.
    static std::string makerSiteUrl();
    static void setMakerSiteUrl(const std::string& url);
    static std::string weiboPageUrl();
    static void setWeiboPageUrl(const std::string& url);
    static std::string privacyPageUrl();
    static void setPrivacyPageUrl(const std::string& url);
    // Maintenance commands dialled on the dial pad: they run only while the developer
    // switch is on (off by default), and only for calls the call key starts.
    static bool developerCommandsEnabled();
    static void setDeveloperCommandsEnabled(bool enabled);
    // The access code that opens them ("#*" + four digits + "*#").
    static std::string testAccessCode();
    // Command codes by command name: "tips", "clear", "swipe", "caller", "uploadLog",
    // "collectLog" (the help code is the access code's four digits).
    static std::vector<std::pair<std::string, std::string>> testCommandCodes();
    static void setTestCommandCodes(std::vector<std::pair<std::string, std::string>> codes);
    // The store the collected log is uploaded to ("https://host[:port]"); empty by default,
    // and then nothing is sent.
    static std::string logStoreAddress();
    static void setLogStoreAddress(const std::string& address);
    // Push and links from outside: the XG push service's access id (10 digits) and key (12
    // upper-case letters and digits); the search service the device report goes to
    // ("https://host[:port]"); the product's store page; the payment app, the only source
    // whose "safepay" answers are taken.
    static uint32_t pushAccessId();
    static std::string pushAccessKey();
    static void setPushAccess(uint32_t accessId, const std::string& accessKey);
    static std::string searchServiceBase();
    static void setSearchServiceBase(const std::string& base);
    static std::string storePageUrl();
    static void setStorePageUrl(const std::string& url);
    // The maker's short introduction to free calls.
    static std::string freeCallIntroUrl();
    static void setFreeCallIntroUrl(const std::string& url);
    // The hosts of the free-call settings page's web pages ("https://host[:port]"): the
    // content host of the free-call guide and the download storage of the earn-minutes page.
    static std::string freeCallPagesBase();
    static void setFreeCallPagesBase(const std::string& base);
    static std::string downloadStorageBase();
    static void setDownloadStorageBase(const std::string& base);
    static std::string paymentSourceApplication();
    static void setPaymentSourceApplication(const std::string& source);
    // The feedback centre: the feedback service kit's application key (24 hexadecimal
    // digits); the cloud-storage bucket photos go to, the CDN host of the automatic-reply
    // rule files (both empty by default: nothing is uploaded or fetched until they are set)
    // and the web host of the FAQ page (each "https://host[:port]"; nothing is sent to an
    // address that is not https).
    static std::string feedbackAppKey();
    static void setFeedbackAppKey(const std::string& key);
    static std::string feedbackBucketBase();
    static void setFeedbackBucketBase(const std::string& base);
    static std::string feedbackRuleHost();
    static void setFeedbackRuleHost(const std::string& host);
    static std::string feedbackFaqHost();
    static void setFeedbackFaqHost(const std::string& host);
    // The share kits' application ids (WeChat: "wx" and 16 hexadecimal digits; QQ: nine
    // decimal digits), the default preview picture of QQ news shares, the Alipay
    // application's store page and the scheme on which the payment app returns to us.
    static std::string wechatAppId();
    static void setWechatAppId(const std::string& id);
    static std::string qqAppId();
    static void setQQAppId(const std::string& id);
    static std::string qqPreviewPictureUrl();
    static void setQQPreviewPictureUrl(const std::string& url);
    static std::string alipayStoreUrl();
    static void setAlipayStoreUrl(const std::string& url);
    static std::string alipayReturnScheme();
    static void setAlipayReturnScheme(const std::string& scheme);
    // The share service that offers share bonuses after calls ("https://host[:port]"; the
    // session token goes there, so nothing is sent to an address that is not https), and
    // how long a positive answer that no page showed is kept (seconds).
    static std::string shareServiceBase();
    static void setShareServiceBase(const std::string& base);
    static double keptShareOfferSeconds();
    static void setKeptShareOfferSeconds(double seconds);
    static void resetToDefaults();
};
