/*
 * Builds the web pages that pushes, links and logins lead to, and decides which addresses count as
 * our own. The plain page takes the script bridge decision from its caller, while the market page
 * derives it from the address itself. Each maker sets the page up completely before handing it
 * back; openWebPage alone also pushes it, and reports false when there is no navigation controller
 * to push on.
 */
#include "app/shell/push/WebPageMakers.h"

#include <algorithm>

#include "app/foundation/AppConfiguration.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/web/ui/HandlerWebViewController.h"
#include "app/web/ui/YellowPageWebViewController.h"
#include "platform/ui/NavigationController.h"

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

std::shared_ptr<platform::ViewController> WebPageMakers::makeWebPage(const std::string& url, const std::string& title,
                                                                     bool bridgeAllowed, bool pelham) {
    auto page = std::make_shared<HandlerWebViewController>();
    page->setIsPelham(pelham);
    page->setUrl_string(url);
    page->setHeader_title(title);
    page->setScriptBridgeAllowed(bridgeAllowed);
    return page;
}

bool WebPageMakers::openWebPage(const std::string& url, const std::string& title, bool bridgeAllowed, bool pelham) {
    auto navigation = AppContext::get().navigationController();
    if (!navigation) return false;
    navigation->pushViewController(makeWebPage(url, title, bridgeAllowed, pelham), true);
    return true;
}

bool WebPageMakers::isAllowListedHttps(const std::string& url) {
    static constexpr std::string_view kPrefix = "https://";
    // A URL shorter than the prefix fails here, which also keeps the substr below within the
    // string.
    if (lower(url.substr(0, kPrefix.size())) != kPrefix) return false;
    std::string rest = url.substr(kPrefix.size());
    // The authority ends at the first "/", "?" or "#". Without one of them end is npos and the
    // whole rest is taken.
    const size_t end = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, end);
    // No user part: "https://own.host@elsewhere/" names elsewhere.
    if (authority.find('@') != std::string::npos) return false;
    const size_t colon = authority.rfind(':');
    std::string host = lower(colon == std::string::npos ? authority : authority.substr(0, colon));
    for (const auto& h : AppConfiguration::serviceHosts())
        if (lower(h) == host) return true;
    return false;
}

std::shared_ptr<platform::ViewController> WebPageMakers::makeMarketPage(const std::string& url,
                                                                        const std::string& title) {
    auto page = std::make_shared<HandlerWebViewController>();
    page->setUrl_string(url);
    page->setHeader_title(title);
    // The address may come from a push or a page: the bridge only for our own hosts.
    page->setScriptBridgeAllowed(AppConfiguration::isServiceHttpsUrl(url));
    return page;
}

std::shared_ptr<platform::ViewController> WebPageMakers::makeCouponPage(const std::string& url,
                                                                        const std::string& title) {
    auto page = std::make_shared<YellowPageWebViewController>();
    page->setUrl_string(url);
    page->setWeb_title(title);
    // The height is the application frame less 50 plus the header offset: a frame of 460 and an
    // offset of 20 give 430.
    page->view()->setFrame({0, 0, screenWidth(), applicationFrameHeight() - 50 + headerBarTopOffset()});
    // Loading starts before the caller shows the page, so address, title and frame must already be
    // set.
    page->loadURL();
    return page;
}
