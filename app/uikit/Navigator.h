#pragma once
// The one navigator: makes the page of a route, opens it on the root navigation controller,
// and tells which route a page shows. app/shell registers each route's maker (and how to
// recognise its page) once at launch; the launch refuses a route without a maker
// (Navigator::missing). Main thread.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/uikit/PageRoutes.h"

namespace platform {
class ViewController;
}

class Navigator {
public:
    using Page = std::shared_ptr<platform::ViewController>;
    template <class R>
    using Maker = std::function<Page(const R&)>;
    using Recogniser = std::function<bool(const platform::ViewController&)>;
    // Hands an open page of route R the route anew (a tab to select, what to redraw).
    template <class R>
    using Updater = std::function<void(platform::ViewController&, const R&)>;
    // The route an open page shows now, with its current parameters.
    using Reader = std::function<PageRoute(platform::ViewController&)>;
    // How route R opens when a plain push of a new page is not the way; true when it opened.
    template <class R>
    using Opener = std::function<bool(const R&)>;
    // One route kind's registration.
    struct Entry {
        std::function<Page(const PageRoute&)> make;
        Recogniser recognise;
        std::function<void(platform::ViewController&, const PageRoute&)> update;
        Reader read;
        std::function<bool(const PageRoute&)> open;
    };

    // Registers the maker of route R, how to recognise its page and how an open one takes
    // the route anew (the shell, at launch).
    template <class R>
    static void add(Maker<R> maker, Recogniser recognise = {}, Updater<R> update = {}, Reader read = {}) {
        Entry entry;
        entry.make = [maker = std::move(maker)](const PageRoute& route) { return maker(std::get<R>(route)); };
        entry.recognise = std::move(recognise);
        if (update)
            entry.update = [update = std::move(update)](platform::ViewController& page, const PageRoute& route) {
                update(page, std::get<R>(route));
            };
        entry.read = std::move(read);
        replace(kindOf<R>(), std::move(entry));
    }
    // Registers route R as one that opens its own way (no page to make by itself).
    template <class R>
    static void addOpener(Opener<R> opener) {
        Entry entry;
        entry.open = [opener = std::move(opener)](const PageRoute& route) { return opener(std::get<R>(route)); };
        replace(kindOf<R>(), std::move(entry));
    }
    // Replaces a route kind's registration and returns the one before.
    static Entry replace(std::size_t kind, Entry entry);
    template <class R>
    static constexpr std::size_t kindOf() {
        return PageRoute(R{}).index();
    }

    // A new page of the route; null when nobody registered its maker or the maker made none.
    static Page make(const PageRoute& route);
    // Pushes a new page of the route on the root navigation controller (or opens the route
    // its own way); false when there is no page or no navigation controller.
    static bool open(const PageRoute& route, bool animated = true);
    // Makes and pushes as open does, and returns the page made (also when there is no
    // navigation controller to push it on); null when no page was made, as for a route that
    // opens its own way (it has no page to hand back).
    static Page openPage(const PageRoute& route, bool animated = true);
    // As open, but nothing is pushed when the top page already shows a route of that kind
    // (true then, also without a navigation controller while a page can be made).
    static bool launch(const PageRoute& route);

    // Whether the page shows a route of kind R.
    template <class R>
    static bool shows(const platform::ViewController& page) {
        return shows(kindOf<R>(), page);
    }
    static bool shows(std::size_t kind, const platform::ViewController& page);
    // Whether the top page of the root navigation controller shows a route of kind R.
    template <class R>
    static bool isOnTop() {
        return isOnTop(kindOf<R>());
    }
    static bool isOnTop(std::size_t kind);
    // The route the top page of the root navigation controller shows, with its current
    // parameters where its kind tells them; none when no registered route shows it.
    static std::optional<PageRoute> top();

    // Hands the route anew to the page when it shows the route's kind; false otherwise.
    static bool update(platform::ViewController& page, const PageRoute& route);
    // Hands the route anew to the first page of the root navigation controller (the root
    // page) when that page shows the route's kind; false otherwise.
    static bool updateFirst(const PageRoute& route);
    // Hands the route anew to the top page when that page shows the route's kind; false
    // otherwise.
    static bool updateTop(const PageRoute& route);

    // The route of a name; with `outsideOnly`, only the routes outside data may open.
    static std::optional<PageRoute> named(const std::string& name, bool outsideOnly);
    // A new page of the route of a name outside data may open; null for any other name.
    static Page makeNamed(const std::string& name);
    // Every name, in a fixed order: the outside data's first.
    static std::vector<std::string> names(bool outsideOnly);

    // The route kinds nobody registered a maker for, by name.
    static std::vector<std::string> missing();
};
