/*
 * Remembers which style name belongs to which view and applies the styles down a view tree. A
 * global table maps a root view to its handler, and the handler maps views to style names; both
 * use weak keys, so they keep no view alive. setSkinStyleForViewWithHost fills them, creating a
 * handler on first use, and applySkinRecursivelyForView later walks the tree from a root. Entries
 * of dead views remain until a purge or a removal.
 */
#include "app/uikit/skin/SkinHandler.h"

#include "app/uikit/skin/WithSkin.h"

namespace {
// Keys compare by ownership, so an expired key keeps its place in the map. Views without a
// shared_ptr would all yield the same empty key, hence the expired() checks in the callers.
std::weak_ptr<const void> keyOf(const platform::View& view) { return view.weak_from_this(); }
size_t tablePurgeAt = 64;
}  // namespace

std::shared_ptr<platform::View> SkinHost::fromRaw(platform::View* view) {
    if (!view) return nullptr;
    auto self = view->weak_from_this().lock();
    return self ? std::static_pointer_cast<platform::View>(self) : nullptr;
}

std::map<SkinHandler::Key, std::shared_ptr<SkinHandler>, std::owner_less<>>& SkinHandler::table() {
    // Never destroyed: pages that static objects hold are destroyed after it at exit, and
    // take their handlers out of it then.
    static auto* t = new std::map<Key, std::shared_ptr<SkinHandler>, std::owner_less<>>();
    return *t;
}

std::shared_ptr<SkinHandler> SkinHandler::handlerFor(const platform::View& view) {
    Key key = keyOf(view);
    if (key.expired()) return nullptr;
    auto& t = table();
    auto it = t.find(key);
    return it == t.end() ? nullptr : it->second;
}

std::shared_ptr<SkinHandler> SkinHandler::handlerForRootView(const platform::View& root) { return handlerFor(root); }

size_t SkinHandler::handlerCount() {
    purgeTable();
    return table().size();
}

void SkinHandler::purgeTable() {
    std::erase_if(table(), [](const auto& entry) { return entry.first.expired(); });
}

void SkinHandler::purge() {
    std::erase_if(styles_, [](const auto& entry) { return entry.first.expired(); });
}

void SkinHandler::setSkinStyleForViewWithHost(const std::optional<std::string>& style, platform::View& view,
                                              const SkinHost& host) {
    auto root = getRootView(host);
    if (!root || !style) return;
    auto& t = table();
    Key rootKey = root->weak_from_this();
    auto it = t.find(rootKey);
    if (it == t.end()) {
        // Purging only at a threshold keeps inserts cheap. If 50 entries survive, the next purge
        // comes at 100; the minimum is 64.
        if (t.size() >= tablePurgeAt) {
            purgeTable();
            tablePurgeAt = std::max<size_t>(64, t.size() * 2);
        }
        it = t.emplace(rootKey, std::make_shared<SkinHandler>()).first;
    }
    it->second->setSkinStyleForView(*style, view);
}

void SkinHandler::setSkinStyleForView(const std::string& style, platform::View& view) {
    Key key = keyOf(view);
    if (key.expired()) return;  // a view not owned by a shared_ptr cannot be tracked
    if (styles_.size() >= purgeAt_) {
        purge();
        purgeAt_ = std::max<size_t>(64, styles_.size() * 2);
    }
    styles_[key] = style;
}

std::optional<std::string> SkinHandler::getSkinStyleForView(const platform::View& view) const {
    Key key = keyOf(view);
    if (key.expired()) return std::nullopt;
    auto it = styles_.find(key);
    if (it == styles_.end()) return std::nullopt;
    return it->second;
}

void SkinHandler::applySkinRecursivelyForView(const std::shared_ptr<platform::View>& root) {
    if (!root) return;
    if (auto handler = handlerFor(*root)) handler->applySkinRecursivelyForViewUseDefault(*root, true);
}

// Applies this handler's style to the view, then descends. With useDefault false, a view without a
// style here is left alone, though its children are still visited with true.
void SkinHandler::applySkinRecursivelyForViewUseDefault(platform::View& view, bool useDefault) {
    auto style = getSkinStyleForView(view);
    if (style || useDefault) WithSkin::applySkinWithStyle(view, style);
    // Applying a style may change the subviews: walk a copy.
    auto subviews = view.subviews();
    for (const auto& sub : subviews) {
        if (auto other = handlerFor(*sub); other && other.get() != this) {
            // The subview is the root of another handler and is walked twice. The inner handler
            // goes second, so its styles are applied after the outer ones.
            applySkinRecursivelyForViewUseDefault(*sub, false);
            other->applySkinRecursivelyForViewUseDefault(*sub, true);
        } else {
            applySkinRecursivelyForViewUseDefault(*sub, true);
        }
    }
}

void SkinHandler::findAllHandlersNeedRemoveForView(std::vector<std::weak_ptr<const void>>& out, platform::View& view) {
    out.push_back(keyOf(view));
    for (const auto& sub : view.subviews()) findAllHandlersNeedRemoveForView(out, *sub);
}

// Collects the keys of the whole tree first, then erases; keys that have no handler are simply not
// found.
void SkinHandler::removeRecursively(const SkinHost& host) {
    auto root = getRootView(host);
    if (!root) return;
    std::vector<std::weak_ptr<const void>> keys;
    findAllHandlersNeedRemoveForView(keys, *root);
    auto& t = table();
    for (const auto& key : keys) t.erase(key);
}
