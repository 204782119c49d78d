#pragma once
// The web pages outside data opens (a push's link, the presentation library's page) and the
// pages a login was made for (the market, the coupons); the shell's routes make them with
// these. Main thread.
#include <memory>
#include <string>

namespace platform {
class ViewController;
}

class WebPageMakers {
public:
    // The in-app web page with the address and title, pushed on the root navigation
    // controller; the page gets page commands only when `bridgeAllowed`.
    // `pelham`: opened for the presentation library, which then hears the page's events.
    static bool openWebPage(const std::string& url, const std::string& title, bool bridgeAllowed, bool pelham = false);
    // The same page, not opened.
    static std::shared_ptr<platform::ViewController> makeWebPage(const std::string& url, const std::string& title,
                                                                 bool bridgeAllowed, bool pelham);
    // An https address on one of the application's own service hosts.
    static bool isAllowListedHttps(const std::string& url);
    // The pages a login made for the market and the coupons opens: the in-app browser with the
    // page commands (its script bridge only for our own hosts), and the local-services web
    // page, already loading.
    static std::shared_ptr<platform::ViewController> makeMarketPage(const std::string& url, const std::string& title);
    static std::shared_ptr<platform::ViewController> makeCouponPage(const std::string& url, const std::string& title);
};
