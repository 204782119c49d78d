/*
 * Passes a news share on to ShareKit and narrows its success-or-failure answer to a block that
 * runs on success alone.
 */
#include "app/account/share/QQShareController.h"

#include "platform/kits/ShareKit.h"

std::shared_ptr<QQShareController> QQShareController::instance() {
    static const auto shared = std::make_shared<QQShareController>();
    return shared;
}

void QQShareController::shareQQMessageAndDescriptionAndUrlAndImageUrlAndIfQQZoneAndBlock(const std::string& title,
                                                                                         const std::string& description,
                                                                                         const std::string& url,
                                                                                         const std::string& imageUrl,
                                                                                         bool qzone, Block block) {
    // The block is captured by value, so the handler does not depend on this call's parameters. A
    // failed share is silent: a caller who must react to failure can't learn of it here.
    platform::ShareKit::sendQQNews(title, description, url, imageUrl, qzone, [block](bool success) {
        if (success && block) block();
    });
}
