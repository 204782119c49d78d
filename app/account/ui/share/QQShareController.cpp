/*
 * Sends news shares to QQ and Qzone, turns the kit's immediate result codes into alerts, and
 * settles a Qzone share when its answer arrives. A send passes the install check, goes to the kit
 * and then to handleSendResult. The later answer enters through handleOpenURL, which hands the kit
 * this object so that onResp can be called. afterSuccess_ links the two halves: a send sets it and
 * the answer consumes it.
 */
#include "app/account/ui/share/QQShareController.h"

#include "app/foundation/AppConfiguration.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"

std::shared_ptr<QQShareController> QQShareController::instance() {
    static const auto shared = std::make_shared<QQShareController>();
    return shared;
}

void QQShareController::registerQQApi() {
    platform::ShareKit::registerQQApp(AppConfiguration::qqAppId());
    registered_ = true;
}

bool QQShareController::isInstallQQClient() {
    if (platform::ShareKit::isQQInstalled()) return true;
    (void)platform::Application::sharedApplication().openURL(platform::ShareKit::qqInstallUrl());
    return false;
}

void QQShareController::shareQQMessageAndDescriptionAndUrlAndImageUrlAndIfQQZoneAndBlock(
    const std::string& title, const std::string& description, const std::string& url,
    const std::optional<std::string>& imageUrl, bool qzone, Block block) {
    // Without QQ nothing is sent and block is not kept; the check has already asked for the
    // install link to open.
    if (!isInstallQQClient()) return;
    const std::string picture = imageUrl && !imageUrl->empty() ? *imageUrl : AppConfiguration::qqPreviewPictureUrl();
    const int result = platform::ShareKit::sendQQNews(title, description, url, picture, qzone);
    afterSuccess_ = nullptr;
    // A chat share, or a result other than 7, leaves nothing pending. A null block stays empty
    // too, and onResp then returns before either alert.
    if (result == 7 && qzone) afterSuccess_ = std::move(block);
    handleSendResult(result);
}

std::optional<std::string> QQShareController::sendResultMessage(int result) {
    switch (result) {
    case -1: return "发送失败";
    case 1: return "未安装手Q";
    case 2: return "API接口不支持";
    case 3:
    case 4:
    case 5: return "发送参数错误";
    case 6: return "App未注册";
    case 10000: return "空间分享不支持纯文本分享，请使用图文分享";
    case 10001: return "空间分享不支持纯图片分享，请使用图文分享";
    default: return std::nullopt;
    }
}

void QQShareController::handleSendResult(int result) {
    if (auto message = sendResultMessage(result))
        DefaultUIAlertViewHandler::showAlertView(std::string("Error"), message, std::nullopt, std::string("取消"),
                                                 nullptr);
}

bool QQShareController::handleOpenURL(const std::string& url) {
    auto keep = shared_from_this();
    return platform::ShareKit::handleQQOpenURL(url, *this);
}

void QQShareController::onReq(int) {}

void QQShareController::onResp(const platform::QQResponse& response) {
    if (response.type != 2 || !afterSuccess_) return;
    // Taken out and cleared before the call: a moved-from std::function has an unspecified state,
    // and the block may start another share whose own block must not be wiped afterwards.
    Block block = std::move(afterSuccess_);
    setAfterSuccessNil();
    if (response.result == "0") {
        DefaultUIAlertViewHandler::showAlertView(platform::L("voip_share_qqzone_success"), std::nullopt);
        block();
    } else {
        DefaultUIAlertViewHandler::showAlertView(platform::L("voip_share_qqzone_fail"), std::nullopt);
    }
}

void QQShareController::isOnlineResponse(const std::vector<std::pair<std::string, std::string>>& states) {
    std::string text;
    // Only the exact text "YES" counts as online; other values read as offline.
    for (const auto& [number, state] : states)
        text += "QQ号码为:" + number + (state == "YES" ? " 的用户在线\n" : " 的用户不在线\n");
    // The numbers stay out of the log.
    DefaultUIAlertViewHandler::showAlertViewWithOnlyOkButton(std::string("操作成功"), text, std::string("我知道啦"),
                                                             nullptr);
}
