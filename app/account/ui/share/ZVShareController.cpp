/*
 * Hands contact cards, web pages, pictures and payment orders to WeChat through ShareKit and turns
 * its answers into alerts and callbacks. A web-page share or payment first stores its callable in
 * the controller, then sends; the answer returns later as a URL through handleOpenURL, which lets
 * the kit call onReq or onResp on this object. onResp takes the stored callable out before running
 * it, so a repeated answer finds nothing and the callable may itself start a new share or payment.
 * The contact card goes another way: showing the sheet stores title, message, navigation
 * controller and action, and the button handler reads them.
 */
#include "app/account/ui/share/ZVShareController.h"

#include <cstdio>

#include "app/payments/AlipayController.h"
#include "app/contactinfo/ui/composer/ZVMFMessageActionController.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/base/Log.h"
#include "platform/base/Utf.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace {

// Counted in UTF-16 units, not bytes: 256 Chinese characters fit, while an emoji outside the basic
// plane counts as two.
constexpr size_t kMaxWechatTitle = 256;

void wechatAlert(const std::string& title, const std::optional<std::string>& message) {
    DefaultUIAlertViewHandler::showAlertViewWithOnlyOkButton(title, message, platform::L("OK"), nullptr);
}

void titleOnlyAlert(const std::string& key) {
    DefaultUIAlertViewHandler::showAlertView(platform::L(key), std::nullopt);
}

}  // namespace

// The static is initialised once, with the registration ahead of the object. The object must be
// owned by a shared_ptr, because the sheet's delegate and handleOpenURL are built on
// enable_shared_from_this.
std::shared_ptr<ZVShareController> ZVShareController::controller() {
    static const auto shared = [] {
        registerWeiXinApp();
        return std::make_shared<ZVShareController>();
    }();
    return shared;
}

void ZVShareController::registerWeiXinApp() { platform::ShareKit::registerWechatApp(AppConfiguration::wechatAppId()); }

void ZVShareController::showShareActionSheetMessageNaviController(
    const std::optional<std::string>& title, const std::string& message,
    const std::shared_ptr<platform::NavigationController>& nav) {
    showShareActionSheetMessageNaviControllerActionBlock(title, message, nav, nullptr);
}

void ZVShareController::showShareActionSheetMessageNaviControllerActionBlock(
    const std::optional<std::string>& title, const std::string& message,
    const std::shared_ptr<platform::NavigationController>& nav, Block actionBlock) {
    titleName_ = title && !title->empty() ? *title : platform::L("(No name)");
    message_ = message;
    navController_ = nav;
    // Overwritten even by a null block, so a sheet opened without an action cannot run the one
    // left by an earlier sheet.
    action_ = std::move(actionBlock);
    // The order of the two titles fixes the indexes tested in actionSheetClickedButtonAtIndex: 0
    // for the message, 1 for WeChat.
    auto sheet = std::make_shared<platform::ActionSheet>(
        "", weak_from_this(), platform::L("Cancel"), std::nullopt,
        std::vector<std::string>{platform::L("send_message"), platform::L("Send to WeChat")});
    auto top = nav ? nav->topViewController() : nullptr;
    if (top) sheet->showInView(top->view());
}

// Cancel matches neither branch and sends nothing, but still reaches the action at the end.
void ZVShareController::actionSheetClickedButtonAtIndex(platform::ActionSheet&, int index) {
    if (index == 0) {
        ZVMFMessageActionController::sendMessageToNumberWithMessagePresentedBy(
            std::nullopt, titleName_ + "\n" + message_, navController_.lock());
    } else if (index == 1) {
        // Logged before the length check, so it counts taps on the button and not cards sent.
        ZVAnalyticManager::sharedManager()->logEvent("EV_WEIXIN_SHARE");
        if (platform::text::toUtf16(titleName_).size() <= kMaxWechatTitle)
            sendAppContent();
        else
            titleOnlyAlert("The contact name is too long to share to WeChat");
    }
    // Runs a copy: an action that opens another sheet replaces action_, which would otherwise
    // destroy the function while it runs.
    if (auto action = action_) action();
}

// A false result has a side effect behind it, the opened install link, so callers just return.
bool ZVShareController::installWeiXinClient() {
    if (platform::ShareKit::isWechatInstalled()) return true;
    (void)platform::Application::sharedApplication().openURL(platform::ShareKit::wechatInstallUrl());
    return false;
}

// Sends the card stored by the last sheet. The final argument picks the target: 0 for a chat, 1
// for the timeline.
void ZVShareController::sendAppContent() {
    if (!installWeiXinClient()) return;
    (void)platform::ShareKit::sendWechatText(titleName_ + "\n" + message_, 0);
}

void ZVShareController::voipWechatShareAndDescriptionAndUrlAndIfTimeLineAndBlock(const std::string& title,
                                                                                 const std::string& description,
                                                                                 const std::string& url, bool timeline,
                                                                                 Block block) {
    // Leaves before the block is stored, so an earlier pending share keeps its own block.
    if (!installWeiXinClient()) return;
    // Only the icon's size in bytes is passed on; a missing icon gives 0 and the page is still
    // sent.
    size_t thumbnail = 0;
    if (auto icon = ZVDialerResourceManager::sharedManager().getImageByName("voip_wechat_icon@2x.png"))
        thumbnail = icon->pngData().size();
    // Stored before the send so that even an immediate answer finds it. It replaces a block still
    // waiting.
    afterSuccess_ = std::move(block);
    (void)platform::ShareKit::sendWechatWebPage(title, description, url, thumbnail, timeline ? 1 : 0);
}

void ZVShareController::voipWechatSharePic(const std::shared_ptr<platform::Image>& image) {
    if (!installWeiXinClient()) return;
    (void)platform::ShareKit::sendWechatImage(image ? image->pngData() : std::vector<uint8_t>{}, 1);
}

void ZVShareController::sendPayCallbackBlock(const std::string& orderJson, PayCallback callback) {
    platform::Value::Dictionary order;
    if (auto parsed = FunctionUtility::getDictionaryFromJsonString(orderJson); parsed && parsed->isDictionary())
        order = parsed->dictionaryValue();
    // Text that is not a JSON object leaves the order empty, yet the callback is stored and the
    // order sent all the same.
    payCallback_ = std::move(callback);
    (void)WePayDelegate().sendPay(order);  // the payment kit answers through its delegate
}

bool ZVShareController::handleOpenURL(const std::string& url) {
    // Holds the object until the kit returns, even if a callback drops the last other reference.
    auto keep = shared_from_this();
    return platform::ShareKit::handleWechatOpenURL(url, *this);
}

void ZVShareController::onReq(const platform::WechatRequest& request) {
    using Kind = platform::WechatRequest::Kind;
    switch (request.kind) {
    case Kind::GetMessage:
        wechatAlert("微信请求App提供内容", "微信请求App提供内容，App要调用sendResp:GetMessageFromWXResp返回给微信");
        break;
    case Kind::ShowMessage:
        wechatAlert("微信请求App显示内容", "标题：" + request.title + " \n内容：" + request.description +
                                               " \n附带信息：" + request.extInfo +
                                               " \n缩略图:" + std::to_string(request.thumbLength) + " bytes\n\n");
        break;
    case Kind::Launch: wechatAlert("从微信启动", "这是从微信启动的消息"); break;
    case Kind::Other: break;
    }
}

void ZVShareController::onResp(const platform::WechatResponse& response) {
    using Kind = platform::WechatResponse::Kind;
    if (response.kind == Kind::SendMessage) {
        platform::logf(platform::LogLevel::Info, "发送媒体消息结果 :errcode:%d\n", response.errCode);
        // Without a pending block there is no alert either, so a repeated answer or a share sent
        // with a null block ends silently.
        if (!afterSuccess_) return;
        Block block = std::move(afterSuccess_);
        // A moved-from std::function has an unspecified state, so the member is emptied
        // explicitly. Doing it after block() would wipe a block stored by a share started there.
        setAfterSuccessNil();
        if (response.errCode == 0) {
            titleOnlyAlert("voip_share_timeline_success");
            block();
        } else {
            titleOnlyAlert("voip_share_timeline_fail");
        }
    } else if (response.kind == Kind::Pay) {
        // The code only: the error text and the result stay out of the log.
        platform::logf(platform::LogLevel::Info, "微信支付结果 ：errcode:%d\n", response.errCode);
        platform::Value::Dictionary result;
        // The code is passed as text: 0 gives errcode "0" with a msg, -2 gives errcode "-2" alone.
        if (response.errCode == 0)
            result = {{"errcode", platform::Value("0")}, {"msg", platform::Value("成功")}};
        else
            result = {{"errcode", platform::Value(std::to_string(response.errCode))}};
        if (!payCallback_) return;  // no payment waits: dropped
        PayCallback callback = std::move(payCallback_);
        payCallback_ = nullptr;
        callback(result);
    }
}

// The shared controller outlives a single test, so its pending state is cleared by hand; the
// registration with WeChat stays.
void ZVShareController::resetForTesting() {
    titleName_.clear();
    message_.clear();
    navController_.reset();
    action_ = afterSuccess_ = nullptr;
    payCallback_ = nullptr;
}
