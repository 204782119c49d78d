/*
 * Maps names to factory functions for pages and views, and builds one on request. A lookup copies
 * the maker under the mutex, runs it after the lock is released, and falls back to a plain object
 * carrying the requested name. Callers therefore get an object even for a name without a maker.
 */
#include "app/notifications/NotificationPages.h"

#include <map>

#include "app/uikit/pages/FennickViewController.h"
#include "platform/base/Mutex.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace {

class PlainPage : public FennickViewController {
public:
    explicit PlainPage(std::string name) : FennickViewController(PageView::Own), name_(std::move(name)) {
        // Uses the member, since the parameter has already been moved from.
        setTitle(name_);
    }
    std::string className() const override { return name_; }

private:
    std::string name_;
};

class PlainView : public platform::View {
public:
    PlainView(std::string name, const platform::Rect& frame) : platform::View(frame), name_(std::move(name)) {}
    std::string className() const override { return name_; }

private:
    std::string name_;
};

platform::Mutex gPagesMutex;
std::map<std::string, NotificationPages::PageMaker> gPages GUARDED_BY(gPagesMutex);
std::map<std::string, NotificationPages::ViewMaker> gViews GUARDED_BY(gPagesMutex);

}  // namespace

void NotificationPages::setPageMaker(const std::string& name, PageMaker maker) {
    platform::MutexLock lock(gPagesMutex);
    // Registering a name again replaces its earlier maker.
    gPages[name] = std::move(maker);
}

void NotificationPages::setViewMaker(const std::string& name, ViewMaker maker) {
    platform::MutexLock lock(gPagesMutex);
    gViews[name] = std::move(maker);
}

std::shared_ptr<platform::ViewController> NotificationPages::makePage(const std::string& name) {
    // Copied out so that the maker runs without the lock: it may call back into this registry, and
    // a concurrent re-registration cannot destroy it while it runs.
    PageMaker maker;
    {
        platform::MutexLock lock(gPagesMutex);
        if (auto it = gPages.find(name); it != gPages.end()) maker = it->second;
    }
    // An empty maker or one that returns null falls through to the plain page.
    if (maker)
        if (auto page = maker()) return page;
    return std::make_shared<PlainPage>(name);
}

std::shared_ptr<platform::View> NotificationPages::makeView(const std::string& name, const platform::Rect& frame) {
    ViewMaker maker;
    {
        platform::MutexLock lock(gPagesMutex);
        if (auto it = gViews.find(name); it != gViews.end()) maker = it->second;
    }
    if (maker)
        if (auto view = maker(frame)) return view;
    // The fallback gets the same frame the maker would have received.
    return std::make_shared<PlainView>(name, frame);
}

void NotificationPages::resetForTesting() {
    platform::MutexLock lock(gPagesMutex);
    gPages.clear();
    gViews.clear();
}
