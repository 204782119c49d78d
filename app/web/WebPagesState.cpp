/*
 * Keeps one process-wide weak reference to a web view behind a mutex, and builds the work-space
 * path below the documents folder.
 */
#include "app/web/WebPagesState.h"

#include "platform/base/Mutex.h"
#include "platform/foundation/Files.h"

namespace {

struct LastWebViewHolder {
    platform::Mutex mutex;
    std::weak_ptr<platform::WebView> view GUARDED_BY(mutex);
};

// Allocated once and never deleted, so a call made while static objects are being destroyed still
// finds a live mutex.
LastWebViewHolder& lastWebViewHolder() {
    static auto* holder = new LastWebViewHolder();
    return *holder;
}

}  // namespace

std::string WebPagesState::webWorkSpacePath() {
    return platform::Files::join(platform::Files::documentsDirectory(), "webpages");
}

std::shared_ptr<platform::WebView> WebPagesState::lastWebView() {
    auto& holder = lastWebViewHolder();
    platform::MutexLock lock(holder.mutex);
    return holder.view.lock();
}

void WebPagesState::setLastWebView(const std::shared_ptr<platform::WebView>& view) {
    auto& holder = lastWebViewHolder();
    platform::MutexLock lock(holder.mutex);
    holder.view = view;
}
