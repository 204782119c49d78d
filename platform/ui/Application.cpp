/*
 * Holds the state of the one application object and answers questions about it. Each accessor
 * takes mutex_ for its own read or write and returns copies, so no reference to guarded state gets
 * out. Calls that lead to other objects, such as the delegate or the lifecycle reset, are made
 * with the lock released. URLs flow two ways: openURL records outgoing ones whose scheme is known,
 * and deliverURL hands incoming ones to the delegate.
 */
#include "platform/ui/Application.h"

#include <cctype>
#include <utility>

#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/base/Mutex.h"

namespace platform {

Application& Application::sharedApplication() {
    static Application app;
    return app;
}

Rect Application::statusBarFrame() const {
    // This check takes and releases mutex_ itself, so it has to come before the lock below.
    if (isStatusBarHidden()) return {};
    double height = kStatusBarHeight;
    {
        MutexLock lock(mutex_);
        height = statusBarHeight_;
    }
    return {0, 0, Screen::mainScreen().bounds().size.width, height};
}

void Application::setStatusBarHeight(double height) {
    MutexLock lock(mutex_);
    statusBarHeight_ = height;
}

bool Application::isStatusBarHidden() const {
    MutexLock lock(mutex_);
    return statusBarHidden_;
}

void Application::setStatusBarHidden(bool hidden) {
    MutexLock lock(mutex_);
    statusBarHidden_ = hidden;
}

std::shared_ptr<ApplicationDelegate> Application::delegate() const {
    MutexLock lock(mutex_);
    return delegate_;
}

void Application::setDelegate(std::shared_ptr<ApplicationDelegate> d) {
    // The old delegate goes after the lock (declared first): its screens take locks of
    // their own as they go.
    std::shared_ptr<ApplicationDelegate> old;
    MutexLock lock(mutex_);
    old = std::exchange(delegate_, std::move(d));
}

int Application::applicationIconBadgeNumber() const {
    MutexLock lock(mutex_);
    return badge_;
}

void Application::setApplicationIconBadgeNumber(int n) {
    MutexLock lock(mutex_);
    // Negative numbers are stored as 0.
    badge_ = n < 0 ? 0 : n;
}

namespace {
std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    std::string s = url.substr(0, colon);
    // tolower is undefined for negative values other than EOF, and plain char may be signed, hence
    // the cast.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

bool Application::canOpenURL(const std::string& url) const {
    static const std::set<std::string> known{"http",   "https",    "tel",          "telprompt", "sms",
                                             "mailto", "facetime", "app-settings", "prefs"};
    std::string scheme = schemeOf(url);
    if (scheme.empty()) return false;
    MutexLock lock(mutex_);
    return known.count(scheme) || schemes_.count(scheme);
}

bool Application::openURL(const std::string& url) {
    // canOpenURL locks mutex_ too, so it must finish before the lock is taken here. A refused URL
    // is not recorded.
    if (!canOpenURL(url)) return false;
    MutexLock lock(mutex_);
    opened_.push_back(url);
    return true;
}

std::vector<std::string> Application::openedURLs() const {
    MutexLock lock(mutex_);
    return opened_;
}

void Application::registerURLScheme(const std::string& scheme) {
    MutexLock lock(mutex_);
    schemes_.insert(scheme);
}

ApplicationState Application::applicationState() const {
    MutexLock lock(mutex_);
    return state_;
}

void Application::setApplicationState(ApplicationState state) {
    MutexLock lock(mutex_);
    state_ = state;
}

void Application::resetForTesting() {
    std::shared_ptr<ApplicationDelegate> old;  // let go after the lock, as in setDelegate
    {
        MutexLock lock(mutex_);
        state_ = ApplicationState::Active;
        opened_.clear();
        schemes_.clear();
        badge_ = 0;
        statusBarHeight_ = kStatusBarHeight;
        // Swapping with the empty pointer leaves the application without a delegate.
        old.swap(delegate_);
    }
    ApplicationLifecycle::resetForTesting();
}

bool Application::deliverURL(const std::string& url) {
    // The local shared_ptr keeps the delegate alive during the call even if it is replaced
    // meanwhile, and no lock is held, so the handler can call back into the application. Without a
    // delegate the result is false.
    auto d = delegate();
    return d && d->openURL(url);
}

StatusBarStyle Application::statusBarStyle() const {
    MutexLock lock(mutex_);
    return statusBarStyle_;
}

void Application::setStatusBarStyle(StatusBarStyle style) {
    MutexLock lock(mutex_);
    statusBarStyle_ = style;
}

std::vector<std::shared_ptr<Window>> Application::windows() const { return Window::visibleWindows(); }
std::shared_ptr<Window> Application::keyWindow() const { return Window::keyWindow(); }

}  // namespace platform
