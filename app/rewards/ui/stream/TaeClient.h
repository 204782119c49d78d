#pragma once
// The application's only wrapper of the shopping platform's kit: each operation forwards one
// call to the kit. The launch sets the version and initialises the kit; URLs that come back
// from the platform go to it; the extraction commands log in to the platform and open its
// page through it. No state of its own: the shared instance is replaced by a fresh one when
// the kit's initialisation succeeds, which callers do not notice.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/kits/MarketplaceKit.h"

namespace platform {
class ViewController;
}  // namespace platform

class TaeClient {
public:
    static std::shared_ptr<TaeClient> instance();
    // The application's version, handed to the kit before its initialisation.
    static void setInfoBeforeInit();
    // Starts the kit; success and failure are told to nobody.
    void initTae();
    // True when the kit recognised and handled the URL.
    bool handleOpenURL(const std::string& url);
    bool isLogin();
    std::optional<platform::TaeUser> getUser();
    void logout();
    // The kit's login page over the controller; exactly one callback follows.
    void showLogin(const std::shared_ptr<platform::ViewController>& controller,
                   platform::ALBBLoginService::Success success, platform::ALBBLoginService::Failure failure);
    // The platform page in the kit's web view, pushed on the controller's navigation when
    // isNeedPush.
    void showpage(const std::shared_ptr<platform::ViewController>& controller, bool isNeedPush,
                  const std::string& pageUrl, const platform::TaeWebViewUISettings& settings,
                  platform::ALBBItemService::TradeSuccess tradeSuccess,
                  platform::ALBBItemService::TradeFailure tradeFailure);
};

// What the page commands "TaobaoFlow" and "TaobaoOpen" do with the kit (the commands
// register these): the platform's data-traffic wallet page, over a platform login when no
// platform user is logged in; a refused login shows one alert with the kit's text. Main
// thread.
struct TaobaoFlowCommands {
    static constexpr double kNameStepDelaySeconds = 1;
    // The platform's data-traffic wallet page.
    static std::string platformWalletPageUrl();
    static void setPlatformPagesBase(const std::string& base);

    // "TaobaoFlow": records the start, opens the platform page and, one second later, the
    // account-name step for the amount (MB) over the web page (not without a network).
    // Returns the command's answer to the page.
    static std::string taobaoFlow(const std::shared_ptr<platform::ViewController>& webPage, int amount);
    // "TaobaoOpen": the platform page only.
    static void taobaoOpen(const std::shared_ptr<platform::ViewController>& webPage);
};
