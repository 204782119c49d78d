/*
 * Sorts a flat contact list by computing a letter and a name per record once, sorting those keys,
 * then moving the records into a new list; the input stays unchanged.
 */
#include "app/contacts/ContactSort.h"

#include <algorithm>
#include <string>

#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/SectionIndexLetters.h"
#include "platform/foundation/Text.h"

std::optional<ContactSort::Contacts> ContactSort::sortContactByFirstLetterItemType(const Contacts& contacts,
                                                                                   int32_t itemType) {
    if (itemType != 0) return std::nullopt;
    struct Keyed {
        uint32_t letter;
        std::string name;
        std::shared_ptr<ContactCacheDataModel> record;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(contacts.size());
    for (const auto& record : contacts) {
        // A null record is kept and sorts as if its name were empty.
        std::string name = record ? record->fullName.value_or("") : std::string();
        // Braced initialisers run left to right, so the letter is taken from name before it is
        // moved away.
        keyed.push_back({sectionIndexLetterOfCodePoint(firstCodePointOfString(name)), std::move(name), record});
    }
    // Contacts that compare equal keep their input order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& x, const Keyed& y) {
        if (x.letter != y.letter) return x.letter < y.letter;
        return platform::text::compareWidthInsensitive(x.name, y.name) < 0;
    });
    Contacts sorted;
    sorted.reserve(keyed.size());
    for (auto& k : keyed) sorted.push_back(std::move(k.record));
    return sorted;
}
