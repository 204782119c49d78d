/*
 * Keeps the state behind the SDK, session, login and item objects in globals under one mutex, and
 * lets the device side drive it. The application's calls append to a log and park their callbacks
 * in a pending login or a list of shown pages. finishLogin and finishTrade later take those
 * callbacks out and run them after unlocking. The kit objects hold no state of their own, so a
 * service made anew at each getService call behaves like the one before.
 */
#include "platform/kits/MarketplaceKit.h"

#include <cctype>
#include <utility>

#include "platform/base/Mutex.h"

namespace platform {

namespace {

struct PendingLogin {
    std::shared_ptr<void> controller;
    ALBBLoginService::Success success;
    ALBBLoginService::Failure failure;
};
// Pairs the public page record with its callbacks, so that shownPages can hand out the record
// without them.
struct ShownPage {
    MarketplaceKit::Page page;
    ALBBItemService::TradeSuccess success;
    ALBBItemService::TradeFailure failure;
};

Mutex gKitMutex;
std::vector<std::string> gCalls GUARDED_BY(gKitMutex);
std::string gVersion GUARDED_BY(gKitMutex);
bool gInitSucceeds GUARDED_BY(gKitMutex) = true;
bool gLoggedIn GUARDED_BY(gKitMutex) = false;
// Survives logout; getUser hides it until a user is logged in again.
std::string gNick GUARDED_BY(gKitMutex);
std::vector<std::string> gOfferedURLs GUARDED_BY(gKitMutex);
bool gTakesAll GUARDED_BY(gKitMutex) = false;
std::optional<PendingLogin> gLogin GUARDED_BY(gKitMutex);
std::vector<ShownPage> gPages GUARDED_BY(gKitMutex);

bool ownScheme(const std::string& url) {
    const std::string prefix = std::string(MarketplaceKit::kScheme) + "://";
    // Keeps url[i] within the string in the loop below.
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

TaeSession& TaeSession::sharedInstance() {
    static TaeSession session;
    return session;
}

bool TaeSession::isLogin() const {
    MutexLock lock(gKitMutex);
    return gLoggedIn;
}

// Login state and nick are read under one lock, so the two belong together. A logged-in user
// without a nick set is still returned, with an empty one.
std::optional<TaeUser> TaeSession::getUser() const {
    MutexLock lock(gKitMutex);
    if (!gLoggedIn) return std::nullopt;
    return TaeUser{gNick};
}

void ALBBLoginService::showLogin(std::shared_ptr<void> controller, Success success, Failure failure) {
    MutexLock lock(gKitMutex);
    gCalls.push_back("showLogin");
    gLogin = PendingLogin{std::move(controller), std::move(success), std::move(failure)};
}

void ALBBLoginService::logout() {
    MutexLock lock(gKitMutex);
    gCalls.push_back("logout");
    gLoggedIn = false;
}

void ALBBItemService::showPage(std::shared_ptr<void> controller, bool isNeedPush, const std::string& pageUrl,
                               const TaeWebViewUISettings&, TradeSuccess success, TradeFailure failure) {
    MutexLock lock(gKitMutex);
    gCalls.push_back("showPage");
    gPages.push_back({{pageUrl, isNeedPush, std::move(controller)}, std::move(success), std::move(failure)});
}

TaeSDK& TaeSDK::sharedInstance() {
    static TaeSDK sdk;
    return sdk;
}

void TaeSDK::setAppVersion(const std::string& version) {
    MutexLock lock(gKitMutex);
    gCalls.push_back("setAppVersion:" + version);
    gVersion = version;
}

void TaeSDK::asyncInit(std::function<void()> success, std::function<void(const TaeError&)> failure) {
    // The setting is copied out so that the chosen callback runs on the calling thread with the
    // mutex free and may use the kit.
    bool succeeds;
    {
        MutexLock lock(gKitMutex);
        gCalls.push_back("asyncInit");
        succeeds = gInitSucceeds;
    }
    if (succeeds) {
        if (success) success();
    } else if (failure) {
        failure(TaeError{"初始化失败"});
    }
}

// Shares the device side's path, so a URL offered here also shows up in offeredURLs.
bool TaeSDK::handleOpenURL(const std::string& url) { return MarketplaceKit::handleOpenURL(url); }

std::vector<std::string> MarketplaceKit::calls() {
    MutexLock lock(gKitMutex);
    return gCalls;
}

std::string MarketplaceKit::appVersion() {
    MutexLock lock(gKitMutex);
    return gVersion;
}

void MarketplaceKit::setInitSucceeds(bool succeeds) {
    MutexLock lock(gKitMutex);
    gInitSucceeds = succeeds;
}

void MarketplaceKit::setLoggedIn(bool loggedIn) {
    MutexLock lock(gKitMutex);
    gLoggedIn = loggedIn;
}

void MarketplaceKit::setNick(const std::string& nick) {
    MutexLock lock(gKitMutex);
    gNick = nick;
}

bool MarketplaceKit::handleOpenURL(const std::string& url) {
    MutexLock lock(gKitMutex);
    // Recorded before the decision, so refused URLs are kept too.
    gOfferedURLs.push_back(url);
    return gTakesAll || ownScheme(url);
}

std::vector<std::string> MarketplaceKit::offeredURLs() {
    MutexLock lock(gKitMutex);
    return gOfferedURLs;
}

void MarketplaceKit::setTakesURLs(bool takes) {
    MutexLock lock(gKitMutex);
    gTakesAll = takes;
}

bool MarketplaceKit::loginShowing() {
    MutexLock lock(gKitMutex);
    return gLogin.has_value();
}

std::shared_ptr<void> MarketplaceKit::loginController() {
    MutexLock lock(gKitMutex);
    return gLogin ? gLogin->controller : nullptr;
}

// Moves the pending login out and empties the slot before any callback runs. A callback can
// therefore show a new login page without losing it, and a second finishLogin returns false unless
// one was shown.
bool MarketplaceKit::finishLogin(bool success, const std::string& errorText) {
    PendingLogin login;
    {
        MutexLock lock(gKitMutex);
        if (!gLogin) return false;
        login = std::move(*gLogin);
        gLogin.reset();
        // Set before the success callback, which thus finds isLogin true. A failure leaves the
        // login state as it was.
        if (success) gLoggedIn = true;
    }
    // The callbacks run unlocked: they call back into the kit.
    if (success) {
        if (login.success) login.success(TaeSession::sharedInstance());
    } else if (login.failure) {
        login.failure(TaeError{errorText});
    }
    return true;
}

std::vector<MarketplaceKit::Page> MarketplaceKit::shownPages() {
    MutexLock lock(gKitMutex);
    std::vector<Page> pages;
    for (const auto& p : gPages) pages.push_back(p.page);
    return pages;
}

bool MarketplaceKit::finishTrade(bool success) {
    ShownPage page;
    {
        MutexLock lock(gKitMutex);
        if (gPages.empty()) return false;
        // Copied rather than removed: the page stays in shownPages and can be answered again. The
        // copy also stays valid if the callback shows another page and the vector grows.
        page = gPages.back();
    }
    if (success) {
        if (page.success) page.success(TaeTradeResult{{"order"}});
    } else if (page.failure) {
        page.failure(TaeError{"交易失败"});
    }
    return true;
}

// A pending login and the shown pages are dropped without running their callbacks.
void MarketplaceKit::resetForTesting() {
    MutexLock lock(gKitMutex);
    gCalls.clear();
    gVersion.clear();
    gInitSucceeds = true;
    gLoggedIn = false;
    gNick.clear();
    gOfferedURLs.clear();
    gTakesAll = false;
    gLogin.reset();
    gPages.clear();
}

}  // namespace platform
