#include "tallis/search/CityGroupMgr.h"

#include <algorithm>

namespace tallis {

std::string utf16UnitsToUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Invalid sequences decode to U+FFFD, one per byte that starts no valid sequence.
std::u16string utf8ToUtf16(const std::string& text) {
  std::u16string out;
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    uint32_t cp;
    size_t extra;
    if (c < 0x80) { cp = c; extra = 0; }
    else if (c >= 0xC2 && c < 0xE0) { cp = c & 0x1F; extra = 1; }
    else if (c >= 0xE0 && c < 0xF0) { cp = c & 0x0F; extra = 2; }
    else if (c >= 0xF0 && c < 0xF5) { cp = c & 0x07; extra = 3; }
    else { out.push_back(0xFFFD); ++i; continue; }
    bool ok = i + extra < n;
    for (size_t k = 1; ok && k <= extra; ++k) {
      unsigned char d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (d & 0x3F);
    }
    if (ok && ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))))
      ok = false;
    if (!ok) { out.push_back(0xFFFD); ++i; continue; }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += 1 + extra;
  }
  return out;
}

CityGroup::CityGroup(const std::string& name) : name_(name), name16_(utf8ToUtf16(name)) {}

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
  if (groupOfPhone_.count(phoneId)) deleteNumber(phoneToContact_[phoneId], phoneId);
  phoneToContact_[phoneId] = contactId;
  contactToPhones_[contactId].insert(phoneId);
  std::string name;
  getCityName(name, utf16UnitsToUtf8(number));
  auto& group = groupsByName_[name];
  if (!group) group = std::make_unique<CityGroup>(name);
  group->addPhone(phoneId);
  groupOfPhone_[phoneId] = group.get();
}

void CityGroupMgr::deleteNumber(long contactId, long phoneId) {
  auto pc = phoneToContact_.find(phoneId);
  if (pc == phoneToContact_.end()) return;
  phoneToContact_.erase(pc);
  if (auto g = groupOfPhone_.find(phoneId); g != groupOfPhone_.end()) {
    CityGroup* group = g->second;
    group->removePhone(phoneId);
    if (group->size() == 0) groupsByName_.erase(group->name());
    groupOfPhone_.erase(g);
  }
  if (auto cp = contactToPhones_.find(contactId); cp != contactToPhones_.end()) {
    cp->second.erase(phoneId);
    if (cp->second.empty()) contactToPhones_.erase(cp);
  }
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
      auto it = phoneToContact_.find(phoneId);
      if (it != phoneToContact_.end()) r->addContact(it->second);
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
