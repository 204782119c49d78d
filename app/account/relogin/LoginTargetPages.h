#pragma once
// The pages that a login made for the market, the coupons or the wallet opens once the
// user is logged in. They lie above the login contract, so the launch fills the makers; while a
// maker is unset its jump opens nothing. Main thread.
#include <functional>
#include <memory>
#include <string>

namespace platform {
class ViewController;
}  // namespace platform

struct LoginTargetPages {
    using Page = std::shared_ptr<platform::ViewController>;
    using WebPageMaker = std::function<Page(const std::string& url, const std::string& title)>;

    // The in-app browser with the page commands, for the market page.
    WebPageMaker market;
    // The local-services web page, already loading its address, for the coupons page.
    WebPageMaker coupon;
    // The data-traffic wallet, a new page each time.
    std::function<Page()> wallet;

    static void install(LoginTargetPages pages);
    static LoginTargetPages installed();
};
