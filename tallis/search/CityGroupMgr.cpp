#include "tallis/search/CityGroupMgr.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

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

namespace {

bool fits32(long id) { return id >= INT32_MIN && id <= INT32_MAX; }

}  // namespace

uint32_t CityGroupMgr::unfile(long phoneId) {
    if (fits32(phoneId)) {
        const int32_t id = static_cast<int32_t>(phoneId);
        if (const Filing* filing = filings_.find(id)) {
            const uint32_t group = filing->group;
            filings_.erase(id);
            return group;
        }
    }
    return unfileWide(phoneId);
}

uint32_t CityGroupMgr::unfileWide(long phoneId) {
    auto it = wideFilings_.find(phoneId);
    if (it == wideFilings_.end()) return kNoGroup;
    const uint32_t group = it->second.second;
    wideFilings_.erase(it);
    return group;
}

CityGroup* CityGroupMgr::groupNamed(const std::string& name) {
    if (lastGroup_ && lastGroup_->name() == name) return lastGroup_;
    auto& group = groupsByName_[name];
    if (!group) {
        group = std::make_unique<CityGroup>(name);
        auto freeAt = std::find(groups_.begin(), groups_.end(), nullptr);
        if (freeAt == groups_.end()) freeAt = groups_.insert(groups_.end(), nullptr);
        *freeAt = group.get();
        group->index_ = static_cast<uint32_t>(freeAt - groups_.begin());
    }
    lastGroup_ = group.get();
    return lastGroup_;
}

void CityGroupMgr::release(uint32_t index) {
    CityGroup* group = groups_[index];
    if (--group->phoneCount_ > 0) return;
    if (lastGroup_ == group) lastGroup_ = nullptr;
    groups_[index] = nullptr;
    groupsByName_.erase(group->name());
}

void CityGroupMgr::addNumber(long contactId, long phoneId, const std::u16string& number) {
    if (!asked_) {
        waiting_.insert_or_assign(phoneId, Waiting{contactId, number});
        return;
    }
    file(contactId, phoneId, number);
}

void CityGroupMgr::fileWaiting() {
    if (asked_) return;
    asked_ = true;
    for (const auto& [phoneId, waiting] : waiting_) file(waiting.contact, phoneId, waiting.number);
    waiting_ = {};
}

void CityGroupMgr::file(long contactId, long phoneId, const std::u16string& number) {
    std::string name = kOthers;  // all a manager without a number source files under
    if (numbers_) getCityName(name, platform::text::fromUtf16(number));
    // Without a number source there is one group, the last filed into once made.
    CityGroup* group = !numbers_ && lastGroup_ ? lastGroup_ : groupNamed(name);
    ++group->phoneCount_;
    // A phone id filed again moves to its new group: its old filing is found by the
    // same walk that files it.
    uint32_t old = kNoGroup;
    if (fits32(phoneId) && fits32(contactId)) {
        const Filing filing{static_cast<int32_t>(contactId), group->index_};
        auto [at, added] = filings_.tryEmplace(static_cast<int32_t>(phoneId), filing);
        if (!added)
            old = std::exchange(*at, filing).group;
        else if (!wideFilings_.empty())
            old = unfileWide(phoneId);
    } else {
        old = unfile(phoneId);
        wideFilings_[phoneId] = {contactId, group->index_};
    }
    if (old != kNoGroup) release(old);
}

void CityGroupMgr::deleteNumber(long, long phoneId) {
    if (!asked_) {
        waiting_.erase(phoneId);
        return;
    }
    const uint32_t index = unfile(phoneId);
    if (index != kNoGroup) release(index);
}

void CityGroupMgr::getCityResults(CityResult** results, int count) {
    fileWaiting();
    // The first count groups by name fill the records; then one walk of the filings
    // gives each filled group its contacts.
    std::vector<CityResult*> recordOf(groups_.size(), nullptr);
    int filled = 0;
    for (const auto& [name, group] : groupsByName_) {
        if (filled >= count) break;
        CityResult* r = results[filled++];
        if (!r) continue;
        r->setName(group->name());
        r->setName16(group->name16());
        recordOf[group->index_] = r;
    }
    filings_.forEach([&](int32_t, const Filing& filing) {
        if (CityResult* r = recordOf[filing.group]) r->addContact(filing.contact);
    });
    for (const auto& [phoneId, filing] : wideFilings_)
        if (CityResult* r = recordOf[filing.second]) r->addContact(filing.first);
    auto rank = [](const CityResult* r) { return r->name() == kOthers ? 0 : r->name() == kForeigners ? 2 : 1; };
    std::stable_sort(results, results + filled, [&](const CityResult* a, const CityResult* b) {
        if (!a || !b) return a != nullptr && b == nullptr;
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return a->count() > b->count();
    });
}

}  // namespace tallis
