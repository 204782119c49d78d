#pragma once
// Renormalisation of the contacts' numbers after the SIM operator code, the resident
// area code or the number rules changed. Run on the number settings' renormalisation
// thread, one after another: the action first (it hands the change to the number core),
// then the cached phones, then the number map rebuilt from those phones, then the
// `numbers` table.
//
// Every phone and every row gets the form of its own number: two numbers that shared
// an old form may need different new ones (a local "62345678" and "010 6234 5678" after
// an area change), so nothing is looked up by the old form alone. The map is rebuilt
// from the renormalised phones because its keys are already normalised and would
// normalise to themselves.
#include <functional>
#include <optional>
#include <vector>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheProvider.h"

class SimNormalizedContactCacheChangeCommand {
public:
    using Action = std::function<void()>;

    explicit SimNormalizedContactCacheChangeCommand(Action action);

    // Calls the action, when there is one.
    void excuteEngine();
    // Renormalises the cached phones and keeps each change in changes().
    void excuteCache();
    // The number map from the renormalised phones.
    void excuteMapping();
    // The table, row by row; false when the transaction rolled back.
    [[nodiscard]] bool executeDB();
    // The four steps in the order above. Posts nothing.
    void onExecute();

    // The cached phones whose form changed (empty until excuteCache ran).
    const std::vector<ContactCacheDataManager::NumberChange>& changes() const { return changes_; }
    // The table rows rewritten (none until executeDB ran, or when it failed).
    const std::optional<std::vector<ContactCacheProvider::NumberRewrite>>& rewrittenRows() const { return rows_; }

private:
    Action action_;
    std::vector<ContactCacheDataManager::NumberChange> changes_;
    std::optional<std::vector<ContactCacheProvider::NumberRewrite>> rows_;
};
