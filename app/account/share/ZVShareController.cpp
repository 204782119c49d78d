/*
 * Sends WeChat web-page shares through ShareKit and records share-sheet requests in a list. The
 * two paths are separate: a WeChat share leaves no record, and a sheet request sends nothing. Both
 * sheet methods end in the longer one, so its rules hold for both.
 */
#include "app/account/share/ZVShareController.h"

#include "platform/foundation/Localization.h"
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

void ZVShareController::showShareActionSheetMessageNaviController(
    const std::optional<std::string>& title, const std::string& message,
    const std::shared_ptr<platform::NavigationController>& nav) {
    // A null block means the request is only recorded.
    showShareActionSheetMessageNaviControllerActionBlock(title, message, nav, nullptr);
}

void ZVShareController::showShareActionSheetMessageNaviControllerActionBlock(
    const std::optional<std::string>& title, const std::string& message,
    const std::shared_ptr<platform::NavigationController>&, Block actionBlock) {
    // The optional is tested before it is read. Both nullopt and "" are recorded as the localised
    // "No name", while "Ann" stays "Ann".
    shareRequests_.push_back({title && !title->empty() ? *title : platform::L("No name"), message});
    // Runs after the record is stored, so a block that reads shareRequests() already finds its own
    // request.
    if (actionBlock) actionBlock();
}
