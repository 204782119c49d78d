#pragma once
// Renormalisation of the contacts' numbers after the SIM operator code or the resident
// area code changed. onExecute runs on a thread of its own: the action (which hands the
// change to the number core) first, then the contact cache's hook (its phones and the
// number-to-person map), and the `numbers` table of the main database.
//
// The table is updated row by row: each row (person id, number) gets the normalised form
// recomputed from its own stored number. Two numbers that shared an old normalised form
// may need different new forms (e.g. "12345678" and "010 1234 5678" after an area
// change), so an update keyed by the old form alone would rewrite the wrong rows.
#include <functional>
#include <string>
#include <vector>

class SimNormalizedContactCacheChangeCommand {
public:
    using Action = std::function<void()>;

    // One row whose normalised form changed.
    struct RowChange {
        int personID = 0;
        std::string number;
        std::string oldNormalized;
        std::string newNormalized;
        bool operator==(const RowChange&) const = default;
    };

    explicit SimNormalizedContactCacheChangeCommand(Action action);
    void onExecute();
    // The rows that onExecute rewrote.
    const std::vector<RowChange>& changes() const { return changes_; }

    // The contact cache renormalises its phones and its number map here, once the
    // address-book layer registers it; nothing until then.
    static void setContactCacheUpdater(std::function<void()> updater);

private:
    void updateDatabase();

    Action action_;
    std::vector<RowChange> changes_;
};
