/*
 * Keeps phone numbers as keypad digits and answers queries by how a number ends. Adding a number
 * stores its digits, links the entry to earlier ones of the same phone id, then threads it into
 * one slot's list and flags its endings. Queries and path look-ups build the same last-digit-first
 * code to reach that slot, so all of them must compute it alike. Deletion only marks entries, and
 * a later rebuild renumbers the survivors.
 */
#include "tallis/search/PhoneSearch.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace tallis {

namespace {

// Must stay below 128: the count shares its byte with the kDeleted bit.
constexpr size_t kMaxNumberDigits = 54;
constexpr int kMaxQueryDigits = 40;
constexpr int kSuffixQueryDigits = 7;  // from this many digits on, a query matches endings
constexpr size_t kBuckets = 10000;     // one per ending of four digits
constexpr size_t kMinDeletedForRebuild = 1024;

}  // namespace

// Letters map through the keypad string: 's' is at index 18, which holds '7', so it gives 7.
// Spaces, '+' and other signs give -1, which callers skip.
int phoneKeypadDigit(char16_t c) {
    static const char kKeys[] = "22233344455566677778889999";
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'z') return kKeys[c - u'a'] - '0';
    if (c >= u'A' && c <= u'Z') return kKeys[c - u'A'] - '0';
    return -1;
}

PhoneSearch::PhoneSearch() = default;

// Needs list_[entry] and its digits stored first, since it reads both.
void PhoneSearch::file(uint32_t entry) {
    Entry& e = list_[entry];
    const size_t n = digitCount(e);
    const uint8_t* digits = digitsOf(e);
    // The ending's code at each depth up to four, last digit first; each depth's flag set.
    const size_t depths = std::min(n, kBucketDigits);
    size_t code = 0;
    for (size_t depth = 1; depth <= depths; ++depth) {
        code = code * 10 + digits[n - depth];
        // For 5551234 the codes are 4, 43, 432 and 4321, which flag slots 4, 53, 542 and 5431.
        reached_[slotOf(depth, code)] = 1;
    }
    // The number 1234 itself is listed in slot 1110 + 4321 = 5431, while the longer 5551234 goes
    // to 11110 + 4321 = 15431. Keeping them apart lets a short query read exact matches without
    // testing lengths.
    const size_t slot = n <= kBucketDigits ? slotOf(n, code) : kShortSlots + code;
    e.previousEnding = std::exchange(heads_[slot], static_cast<int32_t>(entry));
}

int PhoneSearch::addNumber(long phoneId, long contactId, const std::u16string& number) {
    // Entry numbers must fit int32_t, as links use -1 for none. The margin keeps digitsAt within
    // 32 bits even when append skips up to 54 bytes at a block's end.
    if (list_.size() >= static_cast<size_t>(INT32_MAX) || digits_.size() > UINT32_MAX - 2 * kMaxNumberDigits) return 0;
    uint8_t taken[kMaxNumberDigits];
    size_t n = 0;
    for (char16_t c : number) {
        const int d = phoneKeypadDigit(c);
        if (d < 0) continue;
        // Digits are gathered in a local array first, so a refused number leaves the index
        // unchanged.
        if (n == kMaxNumberDigits) return 0;
        taken[n++] = static_cast<uint8_t>(d);
    }
    if (n == 0) return 0;
    if (heads_.empty()) {
        heads_.assign(kShortSlots + kBuckets, -1);
        reached_.assign(kShortSlots, 0);
    }
    const uint32_t entry = static_cast<uint32_t>(list_.size());
    Entry e{static_cast<int32_t>(phoneId), static_cast<int32_t>(contactId), 0};
    e.digitsAt = static_cast<uint32_t>(digits_.append(n + 1));
    digits_[e.digitsAt] = static_cast<uint8_t>(n);
    std::copy(taken, taken + n, &digits_[e.digitsAt + 1]);
    auto [last, added] = lastOfPhone_.tryEmplace(static_cast<int32_t>(phoneId), static_cast<int32_t>(entry));
    // If entry 4 was the phone id's newest and 9 is added, lastOfPhone_ holds 9 and
    // earlierOfPhone_ maps 9 to 4.
    if (!added) earlierOfPhone_[static_cast<int32_t>(entry)] = std::exchange(*last, static_cast<int32_t>(entry));
    // Appending a single item never skips to a new block early, so the position equals entry.
    list_[list_.append(1)] = e;
    file(entry);
    return 1;
}

int32_t PhoneSearch::earlierOfPhone(int32_t entry) const {
    const auto it = earlierOfPhone_.find(entry);
    return it == earlierOfPhone_.end() ? -1 : it->second;
}

// Follows the phone id's chain from newest to oldest. Marked entries stay in their slot lists and
// their endings stay reached until a rebuild. An unknown id changes nothing.
int PhoneSearch::deleteNumber(long phoneId) {
    int32_t* last = lastOfPhone_.find(static_cast<int32_t>(phoneId));
    if (!last) return 1;
    for (int32_t entry = *last; entry >= 0;) {
        uint8_t& count = digits_[list_[static_cast<size_t>(entry)].digitsAt];
        if (!(count & kDeleted)) ++deletedCount_;
        count |= kDeleted;
        // Read before the erase, which removes the only link to the older entry.
        const int32_t earlier = earlierOfPhone(entry);
        if (earlier >= 0) earlierOfPhone_.erase(entry);
        entry = earlier;
    }
    // A number added later under this id then starts a new chain without the deleted entries.
    lastOfPhone_.erase(static_cast<int32_t>(phoneId));
    compactIfNeeded();
    return 1;
}

// Lists the live entries afresh, in their adding order, once deleted entries
// outnumber them; the flags then tell only the live numbers' endings.
void PhoneSearch::compactIfNeeded() {
    // With 1024 deleted, an index of 1500 entries is rebuilt (476 live), but one of 3000 is not
    // (1976 live). Rebuilding only past half spreads its cost over many deletions.
    if (deletedCount_ < kMinDeletedForRebuild || deletedCount_ <= list_.size() - deletedCount_) return;
    // Both stores are taken together because each old entry's digitsAt points into the old digits.
    const auto oldList = std::exchange(list_, {});
    const auto oldDigits = std::exchange(digits_, {});
    std::fill(heads_.begin(), heads_.end(), -1);
    std::fill(reached_.begin(), reached_.end(), 0);
    lastOfPhone_.clear();
    earlierOfPhone_.clear();
    deletedCount_ = 0;
    for (size_t at = 0; at < oldList.size(); ++at) {
        const Entry& old = oldList[at];
        const uint8_t count = oldDigits[old.digitsAt];
        if (count & kDeleted) continue;
        const uint32_t entry = static_cast<uint32_t>(list_.size());
        Entry e{old.phoneId, old.contactId, 0};
        e.digitsAt = static_cast<uint32_t>(digits_.append(size_t{count} + 1));
        std::copy_n(&oldDigits[old.digitsAt], size_t{count} + 1, &digits_[e.digitsAt]);
        auto [last, added] = lastOfPhone_.tryEmplace(old.phoneId, static_cast<int32_t>(entry));
        if (!added) earlierOfPhone_[static_cast<int32_t>(entry)] = std::exchange(*last, static_cast<int32_t>(entry));
        list_[list_.append(1)] = e;
        file(entry);
    }
}

// Whether the entry's number, of at least count digits, ends in the path's digits
// from the fifth on (its last four are its bucket's).
bool PhoneSearch::spells(uint32_t entry, const int16_t* path, int count) const {
    const Entry& e = list_[entry];
    const size_t n = digitCount(e);
    // Also keeps last - i inside this number's digits in the loop below.
    if (n < static_cast<size_t>(count)) return false;
    const uint8_t* last = digitsOf(e) + n - 1;
    for (int i = static_cast<int>(kBucketDigits); i < count; ++i)
        if (*(last - i) != path[i]) return false;
    return true;
}

int PhoneSearch::findNode(const int16_t* digits, int count) const {
    if (count <= 0) return 0;
    if (heads_.empty()) return -1;
    size_t code = 0;
    for (int i = 0; i < count; ++i) {
        // Checked for every digit, as a value outside 0 to 9 would lead to another ending's slot.
        if (digits[i] < 0 || digits[i] > 9) return -1;
        if (i < static_cast<int>(kBucketDigits)) code = code * 10 + static_cast<size_t>(digits[i]);
    }
    if (count <= static_cast<int>(kBucketDigits)) {
        const size_t slot = slotOf(static_cast<size_t>(count), code);
        return reached_[slot] ? static_cast<int>(1 + slot) : -1;
    }
    // Entry e gives 11111 + e, so a long path's position changes when a newer number spells it or
    // a rebuild renumbers entries.
    for (int32_t e = heads_[kShortSlots + code]; e >= 0; e = list_[static_cast<size_t>(e)].previousEnding)
        if (spells(static_cast<uint32_t>(e), digits, count))
            return static_cast<int>(std::min<size_t>(1 + kShortSlots + static_cast<size_t>(e), INT32_MAX));
    return -1;
}

// Returns 1 with nothing appended when the ending exists but no live entry qualifies: with only
// 5551234 stored, both 1234 and 51234 do so, while 99 returns 0.
int PhoneSearch::queryNumber(const std::u16string& number, int length, std::vector<long>& contactIds) const {
    int16_t path[kMaxQueryDigits];
    int j = 0;
    // Only keypad digits count towards length, so separators in the typed number use none of it.
    for (auto it = number.rbegin(); it != number.rend() && j < length && j < kMaxQueryDigits; ++it) {
        const int d = phoneKeypadDigit(*it);
        if (d >= 0) path[j++] = static_cast<int16_t>(d);
    }
    if (j == 0 || heads_.empty()) return 0;
    size_t code = 0;
    for (int i = 0; i < std::min(j, static_cast<int>(kBucketDigits)); ++i)
        code = code * 10 + static_cast<size_t>(path[i]);
    // Newest first, reversed below into adding order.
    std::vector<uint32_t> found;
    if (j <= static_cast<int>(kBucketDigits)) {
        // Numbers of exactly these digits.
        const size_t slot = slotOf(static_cast<size_t>(j), code);
        if (!reached_[slot]) return 0;
        for (int32_t e = heads_[slot]; e >= 0; e = list_[static_cast<size_t>(e)].previousEnding)
            if (!deleted(list_[static_cast<size_t>(e)])) found.push_back(static_cast<uint32_t>(e));
    } else {
        // Numbers ending in these digits: of exactly j digits below seven, of j or more
        // from seven on. A path exists when some number (even deleted) spells it.
        bool reached = false;
        for (int32_t e = heads_[kShortSlots + code]; e >= 0; e = list_[static_cast<size_t>(e)].previousEnding) {
            const Entry& entry = list_[static_cast<size_t>(e)];
            if (!spells(static_cast<uint32_t>(e), path, j)) continue;
            reached = true;
            if (!deleted(entry) && (j >= kSuffixQueryDigits || digitCount(entry) == static_cast<size_t>(j)))
                found.push_back(static_cast<uint32_t>(e));
        }
        if (!reached) return 0;
    }
    // Appends after what the caller's vector already holds, one id per entry, so a contact with
    // two matching numbers appears twice.
    for (auto it = found.rbegin(); it != found.rend(); ++it) contactIds.push_back(list_[*it].contactId);
    return 1;
}

}  // namespace tallis
