#pragma once
// The one place that talks to the WeChat kit: registration, the contact-card sheet (SMS or
// WeChat), text, web-page and picture messages to a chat or the timeline, WeChat Pay
// orders for local-services pages, and WeChat's requests and responses when it hands
// control back through a URL.
//
// One pending web-page share (its after-success block) and one pending payment (its
// callback) at a time: each answer clears what it answered, and an answer that finds
// nothing pending is dropped. Payment results are never logged. Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/kits/ShareKit.h"
#include "platform/ui/ActionSheet.h"

namespace platform {
class Image;
class NavigationController;
}  // namespace platform

class ZVShareController : public platform::WechatApiDelegate,
                          public platform::ActionSheetDelegate,
                          public std::enable_shared_from_this<ZVShareController> {
public:
    using Block = std::function<void()>;
    using PayCallback = std::function<void(const platform::Value::Dictionary& result)>;

    // The shared controller; made (and registered with WeChat) on first use.
    static std::shared_ptr<ZVShareController> controller();
    static void registerWeiXinApp();

    // The contact-card sheet: SMS, WeChat, Cancel over the navigation controller's top page.
    // A missing or empty title becomes the localised "(No name)".
    void showShareActionSheetMessageNaviController(const std::optional<std::string>& title, const std::string& message,
                                                   const std::shared_ptr<platform::NavigationController>& nav);
    void showShareActionSheetMessageNaviControllerActionBlock(
        const std::optional<std::string>& title, const std::string& message,
        const std::shared_ptr<platform::NavigationController>& nav, Block actionBlock);

    // Whether WeChat is installed; when not, its install link is opened.
    [[nodiscard]] bool installWeiXinClient();
    // The card as text to a chat.
    void sendAppContent();
    // A web page to a chat or the timeline; the block runs once after a reported success.
    void voipWechatShareAndDescriptionAndUrlAndIfTimeLineAndBlock(const std::string& title,
                                                                  const std::string& description,
                                                                  const std::string& url, bool timeline, Block block);
    // A picture to the timeline.
    void voipWechatSharePic(const std::shared_ptr<platform::Image>& image);
    // A WeChat Pay order (JSON object text); the callback gets the result once.
    void sendPayCallbackBlock(const std::string& orderJson, PayCallback callback);

    // Whether the URL was WeChat's; its request or response is handled here.
    bool handleOpenURL(const std::string& url);
    void onReq(const platform::WechatRequest& request) override;
    void onResp(const platform::WechatResponse& response) override;
    void setAfterSuccessNil() { afterSuccess_ = nullptr; }

    void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;

    const std::string& titleName() const { return titleName_; }
    const std::string& message() const { return message_; }
    bool hasAfterSuccess() const { return static_cast<bool>(afterSuccess_); }
    bool hasPayCallback() const { return static_cast<bool>(payCallback_); }
    void resetForTesting();

private:
    std::string titleName_, message_;
    std::weak_ptr<platform::NavigationController> navController_;  // not owned
    Block action_, afterSuccess_;
    PayCallback payCallback_;
};
