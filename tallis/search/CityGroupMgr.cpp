#include "tallis/search/CityGroupMgr.h"

#include <algorithm>

#include "platform/base/Utf.h"

namespace tallis {

CityGroup::CityGroup(const std::string& name) : name_(name), name16_(platform::text::toUtf16(name)) {}

CityGroupMgr::CityGroupMgr(std::shared_ptr<ICityNumberSource> numbers) : numbers_(std::move(numbers)) {}

void CityGroupMgr::getCountryCallingCode(std::string& out, const std::string& countryCode) const {
    out = numbers_ ? numbers_->callingCodeOfCountry(countryCode) : std::string();
}

void CityGroupMgr::getCityName(std::string& out, const std::string& number) const {
    out = kOthers;
    if (number.size() < 7 || !numbers_) return;
    std::unique_ptr<ICityNumber> phone = numbers_->newPhoneNumber(number, 0);
    if (!phone) return;
    const std::string normalized = phone->getNormalizedNumber();
    const std::string lookup = phone->getTransformFormat() == "{L}" ? number : normalized;
    std::string area1, area2;
    if (!numbers_->queryNumberAttribution(lookup, area1, area2)) return;
    std::string callingCode;
    getCountryCallingCode(callingCode, numbers_->simCountryCode());
    const std::string homePrefix = "+" + callingCode;
    if (lookup.empty() || lookup[0] != '+') return;
    if (normalized.compare(0, homePrefix.size(), homePrefix) != 0) {
        out = kForeigners;
        return;
    }
    out = !area2.empty() ? area2 : area1;
    if (out.empty()) out = kOthers;
}

void CityGroupMgr::addNumber(long contactId, long phoneId, const std::u16string& number) {
    // A phone id filed again moves to its new group.
    if (auto it = phones_.find(phoneId); it != phones_.end()) deleteNumber(it->second.contact, phoneId);
    std::string name;
    getCityName(name, platform::text::fromUtf16(number));
    auto& group = groupsByName_[name];
    if (!group) group = std::make_unique<CityGroup>(name);
    group->addPhone(phoneId);
    phones_[phoneId] = {contactId, group.get()};
}

void CityGroupMgr::deleteNumber(long, long phoneId) {
    auto it = phones_.find(phoneId);
    if (it == phones_.end()) return;
    CityGroup* group = it->second.group;
    phones_.erase(it);
    group->removePhone(phoneId);
    if (group->size() == 0) groupsByName_.erase(group->name());
}

void CityGroupMgr::getCityResults(CityResult** results, int count) const {
    int filled = 0;
    for (const auto& [name, group] : groupsByName_) {
        if (filled >= count) break;
        CityResult* r = results[filled++];
        if (!r) continue;
        r->setName(group->name());
        r->setName16(group->name16());
        for (long phoneId : group->phones()) {
            auto it = phones_.find(phoneId);
            if (it != phones_.end()) r->addContact(it->second.contact);
        }
    }
    auto rank = [](const CityResult* r) { return r->name() == kOthers ? 0 : r->name() == kForeigners ? 2 : 1; };
    std::stable_sort(results, results + filled, [&](const CityResult* a, const CityResult* b) {
        if (!a || !b) return a != nullptr && b == nullptr;
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return a->count() > b->count();
    });
}

}  // namespace tallis
