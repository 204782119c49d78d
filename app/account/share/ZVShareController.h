#pragma once
// The least of the sharing controller: WeChat web-page shares. The account subsystem
// grows this class.
#include <functional>
#include <memory>
#include <string>

class ZVShareController {
public:
    using Block = std::function<void()>;
    static std::shared_ptr<ZVShareController> controller();
    // A web-page share to a WeChat chat (timeline NO) or the timeline (YES); the block,
    // when given, runs after a successful share.
    void voipWechatShareAndDescriptionAndUrlAndIfTimeLineAndBlock(const std::string& title,
                                                                  const std::string& description,
                                                                  const std::string& url, bool timeline, Block block);
};
