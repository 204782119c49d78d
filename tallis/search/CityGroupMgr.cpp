#include "tallis/search/CityGroupMgr.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <utility>

#include "platform/base/Utf.h"

namespace tallis {

CityGroup::CityGroup(const std::string& name) : name_(name), name16_(platform::text::toUtf16(name)) {}

CityGroupMgr::CityGroupMgr(std::shared_ptr<ICityNumberSource> numbers)
    : numbers_(std::move(numbers)), asked_(numbers_ == nullptr) {}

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

// A waiting number's text: its length in bytes, seven bits a byte, then its bytes four
// bits at a time (a number is mostly digits): a digit, '+', ' ', '-', '(' or ')' as one
// code, any other byte as the escape code and the byte's two halves.
constexpr char kPacked[] = "0123456789+ -()";
constexpr uint8_t kEscape = 15;

// Each byte's code, kEscape for a byte without one; a table, as every number of a load is packed.
constexpr auto kCodes = [] {
    std::array<uint8_t, 256> codes{};
    codes.fill(kEscape);
    for (uint8_t k = 0; k < kEscape; ++k) codes[static_cast<uint8_t>(kPacked[k])] = k;
    return codes;
}();

uint8_t packedCode(char c) { return kCodes[static_cast<uint8_t>(c)]; }
// A unit of UTF-16 text is packed only when it has a code (every unit of the text has one).
uint8_t packedCode(char16_t c) { return c < 0x80 ? kCodes[c] : kEscape; }

template <typename Char>
size_t textBytes(std::basic_string_view<Char> text) {
    size_t bytes = 1;
    for (size_t length = text.size(); length >= 0x80; length >>= 7) ++bytes;
    size_t halves = text.size();
    for (Char c : text) halves += packedCode(c) == kEscape ? 2 : 0;
    return bytes + (halves + 1) / 2;
}

// Appends the text packed as above, in the textBytes(text) bytes it takes.
template <typename Char>
void appendText(std::vector<char>& out, std::basic_string_view<Char> text, size_t bytes) {
    const size_t start = out.size();
    out.resize(start + bytes);
    auto* at = reinterpret_cast<uint8_t*>(out.data() + start);
    size_t length = text.size();
    for (; length >= 0x80; length >>= 7) *at++ = static_cast<uint8_t>(0x80 | (length & 0x7F));
    *at++ = static_cast<uint8_t>(length);
    const size_t n = text.size();
    if (bytes == static_cast<size_t>(at - reinterpret_cast<uint8_t*>(out.data() + start)) + (n + 1) / 2) {
        // Every unit has its code (most numbers): two a byte.
        const Char* const units = text.data();
        size_t k = 0;
        for (; k + 1 < n; k += 2) *at++ = static_cast<uint8_t>(packedCode(units[k]) << 4 | packedCode(units[k + 1]));
        if (k < n) *at = static_cast<uint8_t>(packedCode(units[k]) << 4);
        return;
    }
    // A byte is written once both its halves are known.
    uint8_t high = 0;
    bool pending = false;
    auto half = [&](uint8_t h) {
        if (pending)
            *at++ = static_cast<uint8_t>(high | h);
        else
            high = static_cast<uint8_t>(h << 4);
        pending = !pending;
    };
    for (Char c : text) {
        const uint8_t code = packedCode(c);
        half(code);
        if (code == kEscape) [[unlikely]] {
            half(static_cast<uint8_t>(c) >> 4);
            half(static_cast<uint8_t>(c) & 0xF);
        }
    }
    if (pending) *at = high;
}

}  // namespace

const std::string& CityGroupMgr::waitingNumber(uint32_t group) const {
    size_t at = group & ~kWaiting, length = 0;
    for (unsigned shift = 0;; shift += 7) {
        const auto byte = static_cast<uint8_t>(waitingText_[at++]);
        length |= static_cast<size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) break;
    }
    std::string& out = waitingScratch_;
    out.clear();
    size_t halfAt = 2 * at;
    auto half = [&] {
        const auto byte = static_cast<uint8_t>(waitingText_[halfAt / 2]);
        return static_cast<uint8_t>(halfAt++ % 2 ? byte & 0xF : byte >> 4);
    };
    while (out.size() < length) {
        const uint8_t code = half();
        if (code != kEscape) {
            out.push_back(kPacked[code]);
        } else {
            const uint8_t high = half();
            out.push_back(static_cast<char>(high << 4 | half()));
        }
    }
    return out;
}

template <typename Char>
void CityGroupMgr::wait(long contactId, long phoneId, std::basic_string_view<Char> number) {
    const size_t bytes = textBytes(number);
    if (fits32(phoneId) && fits32(contactId) && waitingText_.size() + bytes < kWaiting) {
        const Filing filing{static_cast<int32_t>(contactId), kWaiting | static_cast<uint32_t>(waitingText_.size())};
        // Grown by a quarter, as the other lists a launch fills: little room left over.
        if (waitingText_.size() + bytes > waitingText_.capacity())
            waitingText_.reserve(waitingText_.size() + bytes + waitingText_.size() / 4 + 64);
        appendText(waitingText_, number, bytes);
        waitingBytes_ += bytes;
        auto [at, added] = filings_.tryEmplace(static_cast<int32_t>(phoneId), filing);
        if (!added) {
            waitingBytes_ -= textBytes(std::string_view(waitingNumber(at->group)));
            *at = filing;
            compactWaiting();
        } else if (!wideWaiting_.empty()) {
            wideWaiting_.erase(phoneId);
        }
        return;
    }
    unwait(phoneId);
    wideWaiting_[phoneId] = {contactId, std::string(number.begin(), number.end())};
}

bool CityGroupMgr::unwait(long phoneId) {
    if (fits32(phoneId)) {
        const int32_t id = static_cast<int32_t>(phoneId);
        if (const Filing* filing = filings_.find(id)) {
            waitingBytes_ -= textBytes(std::string_view(waitingNumber(filing->group)));
            filings_.erase(id);
            compactWaiting();
            return true;
        }
    }
    return wideWaiting_.erase(phoneId) > 0;
}

void CityGroupMgr::compactWaiting() {
    if (waitingText_.size() <= 2 * waitingBytes_ + 4096) return;
    std::vector<char> text;
    text.reserve(waitingBytes_);
    filings_.forEach([&](int32_t, Filing& filing) {
        const std::string_view number = waitingNumber(filing.group);
        filing.group = kWaiting | static_cast<uint32_t>(text.size());
        appendText(text, number, textBytes(number));
    });
    waitingText_ = std::move(text);
}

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
        // Most numbers are digits and a few marks, each of which packs into a code: their
        // units are packed as they stand (as their UTF-8 bytes would be).
        if (std::all_of(number.begin(), number.end(), [](char16_t c) { return packedCode(c) != kEscape; }))
            wait(contactId, phoneId, std::u16string_view(number));
        else
            wait(contactId, phoneId, std::string_view(platform::text::fromUtf16(number)));
        return;
    }
    file(contactId, phoneId, groupOf(numbers_ ? platform::text::fromUtf16(number) : std::string()));
}

void CityGroupMgr::fileWaiting() {
    if (asked_) return;
    asked_ = true;
    // Each waiting filing takes its group in place.
    std::string number;
    filings_.forEach([&](int32_t, Filing& filing) {
        number.assign(waitingNumber(filing.group));
        CityGroup* group = groupOf(number);
        ++group->phoneCount_;
        filing.group = group->index_;
    });
    std::vector<char>().swap(waitingText_);
    waitingBytes_ = 0;
    for (const auto& [phoneId, waiting] : std::exchange(wideWaiting_, {}))
        file(waiting.contact, phoneId, groupOf(waiting.number));
}

CityGroup* CityGroupMgr::groupOf(const std::string& number) {
    // Without a number source there is one group, the last filed into once made.
    if (!numbers_) return lastGroup_ ? lastGroup_ : groupNamed(kOthers);
    std::string name;
    getCityName(name, number);
    return groupNamed(name);
}

void CityGroupMgr::file(long contactId, long phoneId, CityGroup* group) {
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
        unwait(phoneId);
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
