/*
 * Keeps the contacts' numbers as stored in one list and derives from it a map from normalised form
 * to person. Queries read only the map, while a new list or a refresh rebuilds it whole. One lock
 * guards both, so a query sees the old map or the new one, not a half-built one.
 */
#include "app/numbers/NumberPersonMappingModel.h"

#include <map>

#include "platform/base/Mutex.h"

#include "app/numbers/PhoneNumber.h"

namespace {

struct Mapping {
    platform::Mutex mutex;
    std::vector<std::pair<int, std::string>> numbers GUARDED_BY(mutex);
    std::map<std::string, int> byNormalized GUARDED_BY(mutex);
};

Mapping& mapping() {
    static auto* m = new Mapping;
    return *m;
}

void rebuildLocked(Mapping& m) REQUIRES(m.mutex) {
    m.byNormalized.clear();
    for (const auto& [person, number] : m.numbers) {
        // The first entry with a form wins, as emplace leaves a taken key alone: persons 7 and 9
        // sharing a number, in that order, give 7.
        std::string normalized = PhoneNumber::getNormalizedNumberOf(number);
        if (!normalized.empty()) m.byNormalized.emplace(normalized, person);
    }
}

}  // namespace

int NumberPersonMappingModel::queryContactIDByNumber(const std::string& number) {
    std::string normalized = PhoneNumber::getNormalizedNumberOf(number);
    auto& m = mapping();
    platform::MutexLock lock(m.mutex);
    auto it = m.byNormalized.find(normalized);
    return it == m.byNormalized.end() ? 0 : it->second;
}

void NumberPersonMappingModel::refreshLocalCache() {
    auto& m = mapping();
    platform::MutexLock lock(m.mutex);
    rebuildLocked(m);
}

void NumberPersonMappingModel::setNumbers(const std::vector<std::pair<int, std::string>>& numbers) {
    auto& m = mapping();
    platform::MutexLock lock(m.mutex);
    m.numbers = numbers;
    rebuildLocked(m);
}
