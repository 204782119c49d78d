/*
 * Chooses which web view a page gets: the maker installed through the shared hook slot if there is
 * one, else a new headless view.
 */
#include "platform/web/WebView.h"

#include "platform/base/HookSlot.h"
#include "platform/web/HeadlessWebView.h"

namespace platform {

namespace {
HookSlot<std::shared_ptr<WebView>()>& maker() {
    static HookSlot<std::shared_ptr<WebView>()> m;
    return m;
}
}  // namespace

std::shared_ptr<WebView> makeWebView() {
    if (auto m = maker().get()) return m();
    return HeadlessWebView::make();
}

void setWebViewMaker(std::function<std::shared_ptr<WebView>()> m) { maker().set(std::move(m)); }

}  // namespace platform
