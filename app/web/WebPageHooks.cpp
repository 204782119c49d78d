#include "app/web/WebPageHooks.h"

#include "platform/ui/ViewController.h"

namespace {

struct Hooks {
    WebPageHooks::CallPlacer callPlacer;
    std::function<void()> alertChecker;
    WebPageHooks::PageMaker pageMaker;
    WebPageHooks::AccountCommands accountCommands;
};

Hooks& hooks() {
    static Hooks h;
    return h;
}

}  // namespace

void WebPageHooks::setCallPlacer(CallPlacer placer) { hooks().callPlacer = std::move(placer); }

void WebPageHooks::placeCall(const std::string& number, const std::string& source) {
    if (hooks().callPlacer) hooks().callPlacer(number, source);
}

void WebPageHooks::setAlertChecker(std::function<void()> checker) { hooks().alertChecker = std::move(checker); }

void WebPageHooks::checkShowAlert() {
    if (hooks().alertChecker) hooks().alertChecker();
}

void WebPageHooks::setPageMaker(PageMaker maker) { hooks().pageMaker = std::move(maker); }

std::shared_ptr<platform::ViewController> WebPageHooks::makePage(const std::string& name) {
    return hooks().pageMaker ? hooks().pageMaker(name) : nullptr;
}

void WebPageHooks::setAccountCommands(AccountCommands commands) { hooks().accountCommands = std::move(commands); }

const WebPageHooks::AccountCommands& WebPageHooks::accountCommands() { return hooks().accountCommands; }

bool WebPageHooks::isRootPage(const std::shared_ptr<platform::ViewController>& page) {
    return page && page->className() == kRootPageClassName;
}

void WebPageHooks::resetForTesting() { hooks() = Hooks{}; }
