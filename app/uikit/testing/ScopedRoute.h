#pragma once
// Tests only: the maker (and recogniser, how an open page takes the route anew and how it
// reads back) of one route kind for the object's life; the registration before comes back
// after. Every route asked for is recorded. With `ownPages` as the recogniser, the route
// recognises the pages its maker made (page doubles, told apart by what made them).
#include <algorithm>
#include <memory>
#include <vector>

#include "app/uikit/Navigator.h"

struct OwnPages {};
inline constexpr OwnPages ownPages;

template <class R>
class ScopedRoute {
public:
    std::vector<R> made;

    explicit ScopedRoute(Navigator::Maker<R> maker, Navigator::Recogniser recognise = {},
                         Navigator::Updater<R> update = {}, Navigator::Reader read = {})
        : before_(Navigator::replace(Navigator::kindOf<R>(), {})) {
        Navigator::add<R>(
            [this, maker = std::move(maker)](const R& route) {
                made.push_back(route);
                auto page = maker ? maker(route) : nullptr;
                if (page) pages_.push_back(page);
                return page;
            },
            std::move(recognise), std::move(update), std::move(read));
    }
    ScopedRoute(Navigator::Maker<R> maker, OwnPages, Navigator::Updater<R> update = {})
        : ScopedRoute(std::move(maker), Navigator::Recogniser{}, std::move(update)) {
        auto entry = Navigator::replace(Navigator::kindOf<R>(), {});
        entry.recognise = [this](const platform::ViewController& page) { return madeHere(page); };
        Navigator::replace(Navigator::kindOf<R>(), std::move(entry));
    }
    // Whether the maker made the page.
    bool madeHere(const platform::ViewController& page) const {
        return std::any_of(pages_.begin(), pages_.end(), [&page](const std::weak_ptr<platform::ViewController>& p) {
            return p.lock().get() == &page;
        });
    }
    ~ScopedRoute() { Navigator::replace(Navigator::kindOf<R>(), std::move(before_)); }
    ScopedRoute(const ScopedRoute&) = delete;
    ScopedRoute& operator=(const ScopedRoute&) = delete;

private:
    Navigator::Entry before_;
    std::vector<std::weak_ptr<platform::ViewController>> pages_;
};

// Tests only: route R without a maker for the object's life.
template <class R>
class ScopedRouteRemoved {
public:
    ScopedRouteRemoved() : before_(Navigator::replace(Navigator::kindOf<R>(), {})) {}
    ~ScopedRouteRemoved() { Navigator::replace(Navigator::kindOf<R>(), std::move(before_)); }
    ScopedRouteRemoved(const ScopedRouteRemoved&) = delete;
    ScopedRouteRemoved& operator=(const ScopedRouteRemoved&) = delete;

private:
    Navigator::Entry before_;
};
