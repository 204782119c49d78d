/*
 * Finds, makes, shows and updates pages by route. The position of a route's type in the PageRoute
 * variant selects one entry of a table, and that entry's functions do the work for the kind of
 * page. Entries start out empty and are installed through replace, so a kind cannot be made or
 * opened before that. A second, fixed table maps page names to routes and marks those that outside
 * data may open. Pushing and looking at the stack go through the root navigation controller, whose
 * absence each operation handles.
 */
#include "app/uikit/Navigator.h"

#include <array>
#include <string_view>
#include <variant>

#include "app/uikit/AppContext.h"
#include "platform/ui/NavigationController.h"

namespace {

// One slot per route type. Kind numbers are positions in the variant, so reordering its types
// renumbers them all.
constexpr std::size_t kKinds = std::variant_size_v<PageRoute>;

std::array<Navigator::Entry, kKinds>& entries() {
    // Created on the first call, so entries can be installed even while other static objects are
    // still being set up.
    static std::array<Navigator::Entry, kKinds> table;
    return table;
}

template <std::size_t... I>
constexpr std::array<const char*, kKinds> routeNames(std::index_sequence<I...>) {
    // Expands in variant order, which makes a name's index equal to its kind. A route type without
    // kRoute does not compile.
    return {std::variant_alternative_t<I, PageRoute>::kRoute...};
}
constexpr auto kRouteNames = routeNames(std::make_index_sequence<kKinds>());

template <std::size_t... I>
PageRoute defaultRoute(std::size_t kind, std::index_sequence<I...>) {
    // Builds one default value per route type, in variant order, so each type must be
    // constructible without arguments.
    static const PageRoute kDefaults[] = {PageRoute(std::in_place_index<I>)...};
    return kDefaults[kind];
}

struct Named {
    std::string_view name;
    PageRoute route;
    bool outside;  // outside data (pushes, presentation actions, web pages) may open it
};

const std::vector<Named>& namedRoutes() {
    static const std::vector<Named> table = [] {
        std::vector<Named> t{
            {"LoginPassViewController", route::LoginPass{}, true},
            {"PersonalCenterController", route::PersonalCenter{}, true},
            {"PublicNumberListController", route::ServiceAccounts{}, true},
            {"SkinSettingViewController", route::SkinSettings{}, true},
            {"UMFeedbackController", route::Feedback{}, false},
            {"UMFeedbackFAQController", route::FeedbackFaq{}, false},
            {"DefaultSettingViewController", route::Settings{}, false},
        };
        // Named holds only a view of its name, so the names must outlive the table. These literals
        // do; a text put together inside the loop would not.
        static const char* const kSettingsPages[] = {
            "DefaultSettingViewController:1", "DefaultSettingViewController:2", "DefaultSettingViewController:3",
            "DefaultSettingViewController:4", "DefaultSettingViewController:5", "DefaultSettingViewController:6",
            "DefaultSettingViewController:7", "DefaultSettingViewController:8", "DefaultSettingViewController:9"};
        for (int type = 1; type <= 9; ++type) t.push_back({kSettingsPages[type - 1], route::Settings{type}, false});
        return t;
    }();
    return table;
}

std::shared_ptr<platform::NavigationController> rootNavigation() { return AppContext::get().navigationController(); }

// The one make-and-push step: a new page of the route, pushed on the navigation controller
// when there is one; the page made, or null.
Navigator::Page push(const PageRoute& route, platform::NavigationController* navigation, bool animated) {
    auto page = Navigator::make(route);
    if (page && navigation) navigation->pushViewController(page, animated);
    return page;
}

}  // namespace

// After the swap the parameter holds the previous entry, which the caller can keep and put back
// later. A kind outside the table throws.
Navigator::Entry Navigator::replace(std::size_t kind, Entry entry) {
    std::swap(entries().at(kind), entry);
    return entry;
}

Navigator::Page Navigator::make(const PageRoute& route) {
    const auto& entry = entries()[route.index()];
    return entry.make ? entry.make(route) : nullptr;
}

bool Navigator::open(const PageRoute& route, bool animated) {
    // A kind with its own open function takes over completely: its answer is returned and the
    // animated flag is not passed on. Otherwise no page is made unless there is a controller to
    // push it on.
    if (const auto& entry = entries()[route.index()]; entry.open) return entry.open(route);
    auto navigation = rootNavigation();
    return navigation && push(route, navigation.get(), animated);
}

Navigator::Page Navigator::openPage(const PageRoute& route, bool animated) {
    // An entry's own open function is not consulted here. The temporary controller pointer lives
    // until the whole expression ends, so it stays valid during the push; without a controller the
    // page is still returned.
    return push(route, rootNavigation().get(), animated);
}

// True means that the route could be made, not that a page was pushed: it is also returned without
// a controller and when a page of the same kind is already on top. The new page is then dropped.
bool Navigator::launch(const PageRoute& route) {
    auto page = make(route);
    if (!page) return false;
    auto navigation = rootNavigation();
    if (!navigation) return true;
    if (isOnTop(route.index())) return true;
    navigation->pushViewController(page, true);
    return true;
}

// A kind without a recogniser matches no page, so isOnTop and update answer false for it.
bool Navigator::shows(std::size_t kind, const platform::ViewController& page) {
    const auto& entry = entries().at(kind);
    return entry.recognise && entry.recognise(page);
}

bool Navigator::isOnTop(std::size_t kind) {
    auto navigation = rootNavigation();
    if (!navigation) return false;
    auto top = navigation->topViewController();
    return top && shows(kind, *top);
}

std::optional<PageRoute> Navigator::top() {
    auto navigation = rootNavigation();
    auto page = navigation ? navigation->topViewController() : nullptr;
    if (!page) return std::nullopt;
    // The first recogniser that accepts the page decides, in variant order, so recognisers should
    // not overlap.
    for (std::size_t kind = 0; kind < kKinds; ++kind) {
        const auto& entry = entries()[kind];
        if (!entry.recognise || !entry.recognise(*page)) continue;
        // Without a reader only the kind is known, and the route carries its default values.
        return entry.read ? entry.read(*page) : defaultRoute(kind, std::make_index_sequence<kKinds>());
    }
    return std::nullopt;
}

bool Navigator::update(platform::ViewController& page, const PageRoute& route) {
    if (!shows(route.index(), page)) return false;
    const auto& entry = entries()[route.index()];
    // A recognised page counts as updated even if its kind has no update function.
    if (entry.update) entry.update(page, route);
    return true;
}

bool Navigator::updateFirst(const PageRoute& route) {
    auto navigation = rootNavigation();
    if (!navigation) return false;
    const auto pages = navigation->viewControllers();
    // The front of the list is the bottom of the stack, the root page, which may be covered by
    // others.
    return !pages.empty() && pages.front() && update(*pages.front(), route);
}

bool Navigator::updateTop(const PageRoute& route) {
    auto navigation = rootNavigation();
    auto page = navigation ? navigation->topViewController() : nullptr;
    return page && update(*page, route);
}

// With outsideOnly set, a name kept for internal use is treated like an unknown one:
// "UMFeedbackController" is found only when the flag is false.
std::optional<PageRoute> Navigator::named(const std::string& name, bool outsideOnly) {
    for (const auto& n : namedRoutes())
        if (n.name == name && (n.outside || !outsideOnly)) return n.route;
    return std::nullopt;
}

Navigator::Page Navigator::makeNamed(const std::string& name) {
    // Always asks for outside names only, because the name may come from a web page or a push.
    auto route = named(name, true);
    return route ? make(*route) : nullptr;
}

std::vector<std::string> Navigator::names(bool outsideOnly) {
    std::vector<std::string> out;
    for (const auto& n : namedRoutes())
        if (n.outside || !outsideOnly) out.emplace_back(n.name);
    return out;
}

// Lists the kinds that can be neither made nor opened, so an empty result after installation means
// that no route was forgotten.
std::vector<std::string> Navigator::missing() {
    std::vector<std::string> out;
    for (std::size_t kind = 0; kind < kKinds; ++kind)
        if (!entries()[kind].make && !entries()[kind].open) out.emplace_back(kRouteNames[kind]);
    return out;
}
