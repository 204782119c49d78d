#pragma once
// Tests only: the maker (and recogniser) of one route kind for the object's life; the
// registration before comes back after. Every route asked for is recorded.
#include <vector>

#include "app/uikit/Navigator.h"

template <class R>
class ScopedRoute {
public:
    std::vector<R> made;

    explicit ScopedRoute(Navigator::Maker<R> maker, Navigator::Recogniser recognise = {})
        : before_(Navigator::replace(Navigator::kindOf<R>(), {})) {
        Navigator::add<R>(
            [this, maker = std::move(maker)](const R& route) {
                made.push_back(route);
                return maker ? maker(route) : nullptr;
            },
            std::move(recognise));
    }
    ~ScopedRoute() { Navigator::replace(Navigator::kindOf<R>(), std::move(before_)); }
    ScopedRoute(const ScopedRoute&) = delete;
    ScopedRoute& operator=(const ScopedRoute&) = delete;

private:
    Navigator::Entry before_;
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
