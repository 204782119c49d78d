#pragma once
// The WeChat and QQ kits, as the application calls them. Nothing leaves the device: every
// registration, message and pay request handed over is recorded for the device side. The
// device side sets whether each application is installed, the QQ kit's immediate send
// result, and hands answers back the way the kits do: as a URL that opens the application
// (wechatResponseURL and friends make them), which the application offers to
// handleWechatOpenURL and handleQQOpenURL.
// Safe to call from any thread; the handlers call their receiver on the calling thread.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// WeChat's requests and responses as the kit hands them to its receiver.
struct WechatRequest {
    enum class Kind { GetMessage, ShowMessage, Launch, Other };
    Kind kind = Kind::Other;
    std::string title, description, extInfo;  // ShowMessage: the message shown
    size_t thumbLength = 0;                   // ShowMessage: bytes of its thumbnail
};
struct WechatResponse {
    enum class Kind { SendMessage, Pay, Other };
    Kind kind = Kind::Other;
    int errCode = 0;
    std::string errStr;
};
class WechatApiDelegate {
public:
    virtual ~WechatApiDelegate() = default;
    virtual void onReq(const WechatRequest& request) = 0;
    virtual void onResp(const WechatResponse& response) = 0;
};

// A QQ response: its type (2 the outcome of a share) and result text ("0" success).
struct QQResponse {
    int type = 0;
    std::string result;
};
class QQApiDelegate {
public:
    virtual ~QQApiDelegate() = default;
    virtual void onReq(int type) = 0;
    virtual void onResp(const QQResponse& response) = 0;
};

class ShareKit {
public:
    enum class Channel { WechatSession, WechatTimeline, QQ, Qzone };
    enum class Kind { Text, WebPage, Image, News };
    // One message handed to a kit.
    struct Share {
        Channel channel = Channel::WechatSession;
        Kind kind = Kind::WebPage;
        std::string title, description, url, imageUrl;
        std::string text;                // Text
        size_t thumbnailBytes = 0;       // WebPage: the thumbnail's PNG bytes
        std::vector<uint8_t> imageData;  // Image
    };
    // WeChat's pay request, field by field.
    struct PayRequest {
        std::string openID, partnerId, prepayId, nonceStr, package, sign;
        uint32_t timeStamp = 0;
    };

    // WeChat. Registration records the application id; its URLs come back on that scheme.
    static void registerWechatApp(const std::string& appId);
    static std::string wechatAppId();
    static bool isWechatInstalled();
    static bool isWechatApiSupported();
    static std::string wechatInstallUrl();
    // A message to a chat (scene 0) or the timeline (scene 1); false when WeChat is missing.
    [[nodiscard]] static bool sendWechatText(const std::string& text, int scene);
    [[nodiscard]] static bool sendWechatWebPage(const std::string& title, const std::string& description,
                                                const std::string& url, size_t thumbnailBytes, int scene);
    [[nodiscard]] static bool sendWechatImage(std::vector<uint8_t> imageData, int scene);
    [[nodiscard]] static bool sendWechatPay(const PayRequest& request);
    // Whether the URL was WeChat's (its scheme the registered application id); its request
    // or response then goes to the receiver.
    static bool handleWechatOpenURL(const std::string& url, WechatApiDelegate& receiver);

    // QQ. Registration makes the authorisation with the application id.
    static void registerQQApp(const std::string& appId);
    static std::string qqAppId();
    static bool isQQInstalled();
    static std::string qqInstallUrl();
    // A news message to a QQ chat or Qzone; answers the kit's send result at once.
    static int sendQQNews(const std::string& title, const std::string& description, const std::string& url,
                          const std::string& imageUrl, bool qzone);
    // Whether the URL was QQ's ("tencent" + the application id).
    static bool handleQQOpenURL(const std::string& url, QQApiDelegate& receiver);

    // Device side.
    static void setWechatAvailability(bool installed, bool apiSupported);
    static void setQQInstalled(bool installed);
    // The result the next QQ sends answer (0 unless set).
    static void setQQSendResult(int result);
    static std::vector<Share> shares();
    static std::vector<PayRequest> payRequests();
    // URLs by which the applications hand back (for the registered ids).
    static std::string wechatResponseURL(WechatResponse::Kind kind, int errCode, const std::string& errStr = "");
    static std::string wechatRequestURL(const WechatRequest& request);
    static std::string qqResponseURL(int type, const std::string& result);
    static void resetForTesting();
};

}  // namespace platform
