/*
 * Keeps a table from view address to exempted rules and reason; lookups also check that the entry
 * still belongs to a living view.
 */
#include "platform/ui/ReviewExemptions.h"

#include <unordered_map>

#include "platform/ui/View.h"

namespace platform {

namespace {
struct Entry {
    std::weak_ptr<View> view;  // a view made later at the same address is not exempt
    unsigned rules = 0;
    std::string reason;
};

// Allocated once and not freed, so it stays usable while other statics are destroyed.
std::unordered_map<const View*, Entry>& entries() {
    static auto* map = new std::unordered_map<const View*, Entry>;
    return *map;
}
}  // namespace

void ReviewExemptions::exempt(const std::shared_ptr<View>& view, unsigned rules, std::string reason) {
    if (!view) return;
    auto& map = entries();
    // Dead views' entries are swept on each call, which bounds the table's growth.
    std::erase_if(map, [](const auto& e) { return e.second.view.expired(); });
    Entry& entry = map[view.get()];
    entry.view = view;
    entry.rules = rules;
    entry.reason = std::move(reason);
}

const std::string* ReviewExemptions::reason(const View& view, ReviewRule rule) {
    auto& map = entries();
    auto it = map.find(&view);
    if (it == map.end() || it->second.view.expired() || it->second.view.lock().get() != &view) return nullptr;
    // With rules 5, asking for 1 or 4 gives the reason and asking for 2 gives nullptr.
    return (it->second.rules & rule) ? &it->second.reason : nullptr;
}

}  // namespace platform
