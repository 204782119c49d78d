/*
 * Turns a link into a page: the wrapped address is escaped and set first, the view is sized, and
 * loading begins before the push.
 */
#include "app/web/ui/LinkPage.h"

#include "app/uikit/AppContext.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/web/QXUrl.h"
#include "app/web/ui/YellowPageWebViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"

void QXUrl::startWebView() const {
    auto page = std::make_shared<YellowPageWebViewController>();
    auto address = urlWrapper();
    // A link without a wrapped address still opens the page, with an empty address.
    page->setUrl_string(address ? QXUrl::escapeAddress(*address) : std::string());
    page->view()->setFrame(platform::Rect(0, 0, screenWidth(), applicationFrameHeight() - 50 + headerBarTopOffset()));
    page->loadURL();
    if (auto navigation = AppContext::get().navigationController()) navigation->pushViewController(page, true);
}
