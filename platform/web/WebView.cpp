#include "platform/web/WebView.h"

#include "platform/base/Mutex.h"
#include "platform/web/HeadlessWebView.h"

namespace platform {

namespace {
Mutex& makerMutex() {
    static Mutex m;
    return m;
}
std::function<std::shared_ptr<WebView>()>& maker() {
    static std::function<std::shared_ptr<WebView>()> m;
    return m;
}
}  // namespace

std::shared_ptr<WebView> makeWebView() {
    std::function<std::shared_ptr<WebView>()> m;
    {
        MutexLock lock(makerMutex());
        m = maker();
    }
    if (m) return m();
    return HeadlessWebView::make();
}

void setWebViewMaker(std::function<std::shared_ptr<WebView>()> m) {
    MutexLock lock(makerMutex());
    maker() = std::move(m);
}

}  // namespace platform
