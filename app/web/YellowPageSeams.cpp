/*
 * Keeps two process-wide holders, each created on first use and never freed: a weak reference to a
 * web view guarded by a mutex, and a replaceable city lookup that selectedCity calls.
 */
#include "app/web/YellowPageSeams.h"

#include "platform/base/HookSlot.h"
#include "platform/base/Mutex.h"
#include "platform/foundation/Files.h"

namespace {

struct LastWebViewHolder {
    platform::Mutex mutex;
    std::weak_ptr<platform::WebView> view GUARDED_BY(mutex);
};

LastWebViewHolder& lastWebViewHolder() {
    static auto* holder = new LastWebViewHolder();
    return *holder;
}

platform::HookSlot<std::string(const std::optional<std::string>&)>& cityLookupSlot() {
    static auto* slot = new platform::HookSlot<std::string(const std::optional<std::string>&)>();
    return *slot;
}

}  // namespace

std::string YellowPageSeams::webWorkSpacePath() {
    return platform::Files::join(platform::Files::documentsDirectory(), "webpages");
}

std::shared_ptr<platform::WebView> YellowPageSeams::lastWebView() {
    auto& holder = lastWebViewHolder();
    platform::MutexLock lock(holder.mutex);
    // The result is empty once the view is gone; otherwise the caller shares ownership, which
    // keeps the view alive while it is in use.
    return holder.view.lock();
}

void YellowPageSeams::setLastWebView(const std::shared_ptr<platform::WebView>& view) {
    auto& holder = lastWebViewHolder();
    platform::MutexLock lock(holder.mutex);
    holder.view = view;
}

void YellowPageSeams::setCityLookup(CityLookup lookup) { cityLookupSlot().set(std::move(lookup)); }

std::string YellowPageSeams::selectedCity(const std::optional<std::string>& name) {
    // The lookup is fetched once into a local, so the test and the call use the same function even
    // if setCityLookup runs in between.
    if (auto lookup = cityLookupSlot().get()) return lookup(name);
    return "全国";
}
