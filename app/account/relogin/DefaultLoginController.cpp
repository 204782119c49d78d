/*
 * Login delegates that differ in what they tell the login page beforehand and in where they lead
 * afterwards. preInfo() supplies the dictionary with the origin, doSomeThingAfterLoginSuccess()
 * runs the caller's block, and the jumpSomeWhereAfterLogin() overrides open a page or settle a
 * toast. The jumps do without a missing navigation controller, page, address or toast by skipping
 * that step.
 */
#include "app/account/relogin/DefaultLoginController.h"

#include "app/account/relogin/LoginController.h"
#include "app/account/centre/base/PersonalCenterUtility.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentationSystem.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/ui/NavigationController.h"

using platform::Value;

std::shared_ptr<DefaultLoginController> DefaultLoginController::withOrigin(const std::string& origin) {
    return std::make_shared<DefaultLoginController>(origin);
}

std::shared_ptr<DefaultLoginController> DefaultLoginController::withOriginAndLoginSuccessBlock(
    const std::string& origin, Block block) {
    return std::make_shared<DefaultLoginController>(origin, std::move(block));
}

std::optional<Value::Dictionary> DefaultLoginController::preInfo() {
    return Value::Dictionary{{"origin", Value(origin_)}};
}

void DefaultLoginController::doSomeThingAfterLoginSuccess() {
    // The block is optional, and calling an empty std::function would throw.
    if (succesBlock_) succesBlock_();
}

// Adds a prompt text to the origin, replacing the base dictionary rather than extending it, so a
// key added there must be added here too.
std::optional<Value::Dictionary> FreeCallLoginController::preInfo() {
    return Value::Dictionary{{"text", Value("绑定手机号，开启免费电话")}, {"origin", Value(origin())}};
}

void FreeCallLoginController::jumpSomeWhereAfterLogin(bool animated) {
    auto navigation = ZuviDialerAppDelegate::naviController();
    if (!navigation) return;
    // The maker may give no page; then the user stays where the login left them.
    if (auto page = LoginController::makeFreeCallPage()) navigation->pushViewController(page, animated);
}

void CallFlowPacketLoginController::jumpSomeWhereAfterLogin(bool animated) {
    // The inherited jump runs first, and the flag is then written only if it is not already true.
    RecordingJumpLoginController::jumpSomeWhereAfterLogin(animated);
    if (!UserDefaultsManager::boolValueForKey("CALL_FLOW_BUSINESS_KNOWN"))
        UserDefaultsManager::setBoolValueForKey(true, "CALL_FLOW_BUSINESS_KNOWN");
}

void MarketLoginController::jumpSomeWhereAfterLogin(bool animated) {
    RecordingJumpLoginController::jumpSomeWhereAfterLogin(animated);
    // The web page is opened on top of the inherited jump, and only for a non-empty address.
    if (!url_.empty()) PelhamManager::openUrlWebTitleRequestToken(url_, "", true);
}

// Opens no page, so the animation flag is ignored: the login counts as the click on the market
// toast, which is reported as clicked and then cleaned under the same id.
void PelhampushLoginController::jumpSomeWhereAfterLogin(bool) {
    const auto toast = PersonalCenterUtility::getPersonalMarketExtensionStaticToast();
    if (!toast) return;
    auto presentation = PelhamManager::sharedPSInstance();
    if (!presentation) return;
    presentation->clicked(toast->toastId);
    presentation->cleaned(toast->toastId);
}
