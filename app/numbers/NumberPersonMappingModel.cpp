#include "app/numbers/NumberPersonMappingModel.h"

#include <map>
#include <mutex>

#include "app/numbers/PhoneNumber.h"

namespace {

struct Mapping {
    std::mutex mutex;
    std::vector<std::pair<int, std::string>> numbers;
    std::map<std::string, int> byNormalized;
};

Mapping& mapping() {
    static auto* m = new Mapping;
    return *m;
}

// Under the mapping's lock.
void rebuildLocked(Mapping& m) {
    m.byNormalized.clear();
    for (const auto& [person, number] : m.numbers) {
        std::string normalized = PhoneNumber::getNormalizedNumberOf(number);
        if (!normalized.empty()) m.byNormalized.emplace(normalized, person);
    }
}

}  // namespace

int NumberPersonMappingModel::queryContactIDByNumber(const std::string& number) {
    std::string normalized = PhoneNumber::getNormalizedNumberOf(number);
    auto& m = mapping();
    std::lock_guard<std::mutex> lock(m.mutex);
    auto it = m.byNormalized.find(normalized);
    return it == m.byNormalized.end() ? 0 : it->second;
}

void NumberPersonMappingModel::refreshLocalCache() {
    auto& m = mapping();
    std::lock_guard<std::mutex> lock(m.mutex);
    rebuildLocked(m);
}

void NumberPersonMappingModel::setNumbers(const std::vector<std::pair<int, std::string>>& numbers) {
    auto& m = mapping();
    std::lock_guard<std::mutex> lock(m.mutex);
    m.numbers = numbers;
    rebuildLocked(m);
}
