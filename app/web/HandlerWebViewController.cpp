/*
 * Installs the maker FunctionUtility uses for web pages: each call builds a new page and sets its
 * address, title (empty when none is given) and bridge permission before returning it.
 */
#include "app/web/HandlerWebViewController.h"

#include "app/uikit/FunctionUtility.h"

void HandlerWebViewController::installAsWebPageMaker() {
    FunctionUtility::setWebPageMaker([](const std::string& url, const FunctionUtility::Text& title, bool bridge) {
        auto page = std::make_shared<HandlerWebViewController>();
        page->setUrl_string(url);
        page->setHeader_title(title.value_or(""));
        page->setScriptBridgeAllowed(bridge);
        return std::static_pointer_cast<platform::ViewController>(page);
    });
}
