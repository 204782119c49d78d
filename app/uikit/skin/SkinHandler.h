#pragma once
// The style bindings: one handler per host root view, mapping each bound view to its style
// name, and the walk that re-applies them at a skin change. Views and hosts are held weakly,
// so a binding never outlives its view and a later view at the same address inherits
// nothing. Main thread.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ui/View.h"

// The object a binding is made under: a view is its own root view; a page (anything with
// view()) stands for its view; nothing else has a root view.
struct SkinHost {
    std::shared_ptr<platform::View> root;

    SkinHost() = default;
    SkinHost(std::nullptr_t) {}
    template <typename V, std::enable_if_t<std::is_base_of_v<platform::View, V>, int> = 0>
    SkinHost(const std::shared_ptr<V>& view) : root(view) {}
    template <typename V, std::enable_if_t<std::is_base_of_v<platform::View, V>, int> = 0>
    SkinHost(V* view) : root(fromRaw(view)) {}
    template <typename P, std::enable_if_t<!std::is_base_of_v<platform::View, P>, int> = 0,
              typename = decltype(std::declval<P&>().view())>
    SkinHost(const std::shared_ptr<P>& page) : root(page ? viewOf(*page) : nullptr) {}
    template <typename P, std::enable_if_t<!std::is_base_of_v<platform::View, P>, int> = 0,
              typename = decltype(std::declval<P&>().view())>
    SkinHost(P* page) : root(page ? viewOf(*page) : nullptr) {}

    static std::shared_ptr<platform::View> fromRaw(platform::View* view);

private:
    // A page's view, whether view() gives a shared_ptr or a plain pointer.
    template <typename P>
    static std::shared_ptr<platform::View> viewOf(P& page) {
        auto&& v = page.view();
        if constexpr (std::is_pointer_v<std::decay_t<decltype(v)>>)
            return fromRaw(v);
        else
            return v;
    }
};

class SkinHandler {
public:
    static std::shared_ptr<platform::View> getRootView(const SkinHost& host) { return host.root; }

    // Records the style for the view in the handler of the host's root view (created on
    // first use); a host without a root view or a nil style records nothing.
    static void setSkinStyleForViewWithHost(const std::optional<std::string>& style, platform::View& view,
                                            const SkinHost& host);
    void setSkinStyleForView(const std::string& style, platform::View& view);
    std::optional<std::string> getSkinStyleForView(const platform::View& view) const;

    // Re-applies the bindings under a root view that has a handler.
    static void applySkinRecursivelyForView(const std::shared_ptr<platform::View>& root);
    void applySkinRecursivelyForViewUseDefault(platform::View& view, bool useDefault);

    // Forgets the handlers of the host's root view and of every view below it.
    static void removeRecursively(const SkinHost& host);
    // The view and every view below it, depth first, the view before its subviews.
    static void findAllHandlersNeedRemoveForView(std::vector<std::weak_ptr<const void>>& out, platform::View& view);

    // The handler of a root view, or null (tests and diagnostics).
    static std::shared_ptr<SkinHandler> handlerForRootView(const platform::View& root);
    static size_t handlerCount();
    size_t bindingCount() const { return styles_.size(); }

private:
    using Key = std::weak_ptr<const void>;
    static std::map<Key, std::shared_ptr<SkinHandler>, std::owner_less<>>& table();
    static std::shared_ptr<SkinHandler> handlerFor(const platform::View& view);
    // Drops entries whose view is gone.
    void purge();
    static void purgeTable();

    std::map<Key, std::string, std::owner_less<>> styles_;
    size_t purgeAt_ = 64;
};
