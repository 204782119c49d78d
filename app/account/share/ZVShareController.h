#pragma once
// The least of the sharing controller: WeChat web-page shares. The account subsystem
// grows this class.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class NavigationController;
}

class ZVShareController {
public:
    using Block = std::function<void()>;
    static std::shared_ptr<ZVShareController> controller();
    // A web-page share to a WeChat chat (timeline NO) or the timeline (YES); the block,
    // when given, runs after a successful share.
    void voipWechatShareAndDescriptionAndUrlAndIfTimeLineAndBlock(const std::string& title,
                                                                  const std::string& description,
                                                                  const std::string& url, bool timeline, Block block);

    // Stand-in until app/account: the share sheet of the sharing channels (SMS, WeChat,
    // cancel) shown over the navigation controller's top page.
    // The share sheet for a title (nil or empty: the localised "No name") and a message;
    // this form records each request and, when given, runs the block at once.
    void showShareActionSheetMessageNaviController(const std::optional<std::string>& title, const std::string& message,
                                                   const std::shared_ptr<platform::NavigationController>& nav);
    void showShareActionSheetMessageNaviControllerActionBlock(
        const std::optional<std::string>& title, const std::string& message,
        const std::shared_ptr<platform::NavigationController>& nav, Block actionBlock);
    struct ShareRequest {
        std::string title, message;
        bool operator==(const ShareRequest&) const = default;
    };
    const std::vector<ShareRequest>& shareRequests() const { return shareRequests_; }
    void clearShareRequests() { shareRequests_.clear(); }

private:
    std::vector<ShareRequest> shareRequests_;
};
