/*
 * Supplies what a login needs from its starting point: the pre-information given to the login
 * page, and the step taken once the user is logged in. LoginController calls these methods,
 * preInfo before the page opens and the jump after login, or at once for a user already logged in.
 * Jumps that open a page build it at that moment and push it on the root navigation controller.
 * The address helpers decide which web page a jump may open and whether the token goes with it.
 */
#include "app/account/ui/relogin/DefaultLoginController.h"

#include <cctype>
#include <string_view>

#include "app/account/ui/centre/base/PersonalCenterUtility.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentationSystem.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/Navigator.h"
#include "platform/base/Mutex.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"

using platform::Value;

namespace {

// Does nothing when the route yields no page or the application has no navigation controller, so
// the jumps can pass on what Navigator::make returns.
void push(const std::shared_ptr<platform::ViewController>& page, bool animated) {
    if (!page) return;
    if (auto navigation = AppContext::get().navigationController()) navigation->pushViewController(page, animated);
}

bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// "scheme://authority" of an address; "" when it has none.
std::string originOf(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    return url.substr(0, url.find_first_of("/?#", scheme + 3));
}

}  // namespace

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
    // Calling an empty std::function throws, and a delegate made by withOrigin has no block.
    if (succesBlock_) succesBlock_();
}

std::optional<Value::Dictionary> FreeCallLoginController::preInfo() {
    return Value::Dictionary{{"text", Value("绑定手机号，开启免费电话")}, {"origin", Value(origin())}};
}

void FreeCallLoginController::jumpSomeWhereAfterLogin(bool animated) {
    auto navigation = AppContext::get().navigationController();
    // Checked first, so no settings page is built when there is nowhere to push it.
    if (!navigation) return;
    if (auto page = LoginController::makeFreeCallPage()) navigation->pushViewController(page, animated);
}

void CallFlowPacketLoginController::jumpSomeWhereAfterLogin(bool animated) {
    push(Navigator::make(route::Wallet{}), animated);
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kCallFlowBusinessKnown))
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kCallFlowBusinessKnown, true);
}

std::string MarketLoginController::pageAddress() const {
    // An address that was never set fails both tests as well, so the timeline is also the default.
    if (startsWithNoCase(url_, "https://") || startsWithNoCase(url_, "http://")) return url_;
    return AppConfiguration::marketTimelineUrl();
}

void MarketLoginController::jumpSomeWhereAfterLogin(bool animated) {
    push(Navigator::make(route::MarketPage{
             pageAddress(), platform::Localization::localizedString("personal_center_setting_activity_center")}),
         animated);
}

std::string CouponLoginController::pageAddress() {
    // Only the origin of the configured base address is used; a path or query in it is dropped.
    std::string address = originOf(AppConfiguration::yellowPageBaseUrl()) + "/page_v3/activity_recharge_price.html";
    if (AppConfiguration::isServiceHttpsUrl(address))
        address += "?_token=" + platform::text::percentEncode(CalderFeatureExecutor::getToken().value_or(""));
    return address;
}

void CouponLoginController::jumpSomeWhereAfterLogin(bool animated) {
    // The address is built when the jump runs, not when the delegate is created, so it carries the
    // token held at that time.
    push(Navigator::make(route::CouponPage{pageAddress(),
                                           platform::Localization::localizedString("personal_center_setting_coupon")}),
         animated);
}

void PelhampushLoginController::jumpSomeWhereAfterLogin(bool) {
    // Read once, so both reports below carry the same toast id.
    const auto toast = PersonalCenterUtility::getPersonalMarketExtensionStaticToast();
    if (!toast) return;
    auto presentation = PelhamManager::sharedPSInstance();
    if (!presentation) return;
    presentation->clicked(toast->toastId);
    presentation->cleaned(toast->toastId);
}
