#include "app/account/share/ZVShareController.h"

#include "platform/kits/ShareKit.h"

std::shared_ptr<ZVShareController> ZVShareController::controller() {
    static const auto shared = std::make_shared<ZVShareController>();
    return shared;
}

void ZVShareController::voipWechatShareAndDescriptionAndUrlAndIfTimeLineAndBlock(const std::string& title,
                                                                                 const std::string& description,
                                                                                 const std::string& url, bool timeline,
                                                                                 Block block) {
    platform::ShareKit::sendWechatWebPage(title, description, url, timeline, [block](bool success) {
        if (success && block) block();
    });
}
