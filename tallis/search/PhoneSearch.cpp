#include "tallis/search/PhoneSearch.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace tallis {

namespace {

constexpr size_t kMaxNumberDigits = 54;
constexpr int kMaxQueryDigits = 40;
constexpr int kSuffixQueryDigits = 7;  // from this many digits on, a query matches endings
constexpr size_t kMinDeletedForRebuild = 1024;

// The lists grow number by number: by a quarter at a time, not doubling, so that little
// spare room is kept once a book is loaded.
template <typename List>
void makeEntryRoom(List& list, size_t more = 1) {
    if (list.size() + more > list.capacity()) list.reserve(list.size() + more + list.size() / 4 + 16);
}

}  // namespace

int phoneKeypadDigit(char16_t c) {
    static const char kKeys[] = "22233344455566677778889999";
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'z') return kKeys[c - u'a'] - '0';
    if (c >= u'A' && c <= u'Z') return kKeys[c - u'A'] - '0';
    return -1;
}

PhoneSearch::PhoneSearch() : nodes_(1) {}

int32_t PhoneSearch::child(int32_t node, int digit) const {
    for (int32_t c = nodes_[static_cast<size_t>(node)].firstChild; c >= 0;
         c = nodes_[static_cast<size_t>(c)].nextSibling())
        if (nodes_[static_cast<size_t>(c)].digit() == digit) return c;
    return -1;
}

void PhoneSearch::insert(uint32_t entry) {
    Entry& e = list_[entry];
    int32_t node = 0;
    // The trie goes seven digits deep: a longer number ends at its seventh last digit's
    // node, and its earlier digits are compared from digits_ when a query asks for them.
    const size_t n = static_cast<size_t>(e.item.digits);
    const size_t stop = n - std::min<size_t>(n, kSuffixQueryDigits);
    size_t i = n;
    int32_t* shortcut = nullptr;  // to set once the walk is four digits deep
    if (n - stop >= kShortcutDigits) {
        if (shortcut_.empty()) shortcut_.assign(10000, -1);
        size_t code = 0;
        for (size_t k = 1; k <= kShortcutDigits; ++k) code = code * 10 + digits_[e.digitsAt + n - k];
        shortcut = &shortcut_[code];
        if (*shortcut >= 0) {
            node = *shortcut;
            i = n - kShortcutDigits;
            shortcut = nullptr;
        }
    }
    while (i-- > stop) {
        const int digit = digits_[e.digitsAt + i];
        int32_t next = child(node, digit);
        if (next < 0) {
            next = static_cast<int32_t>(nodes_.size());
            Node added;
            added.siblingAndDigit = static_cast<uint32_t>(nodes_[static_cast<size_t>(node)].firstChild + 1) << 4 |
                                    static_cast<uint32_t>(digit);
            makeEntryRoom(nodes_);
            nodes_.push_back(added);
            nodes_[static_cast<size_t>(node)].firstChild = next;
        }
        node = next;
        if (shortcut && i == n - kShortcutDigits) {
            *shortcut = node;
            shortcut = nullptr;
        }
    }
    e.previousEnding = std::exchange(nodes_[static_cast<size_t>(node)].lastEnding, static_cast<int32_t>(entry));
}

int PhoneSearch::addNumber(long phoneId, long contactId, const std::u16string& number) {
    if (nodes_.size() + kSuffixQueryDigits > kMaxNodes) return 0;
    const size_t at = digits_.size();
    makeEntryRoom(digits_, number.size());
    for (char16_t c : number) {
        int d = phoneKeypadDigit(c);
        if (d < 0) continue;
        if (digits_.size() - at == kMaxNumberDigits) {
            digits_.resize(at);
            return 0;
        }
        digits_.push_back(static_cast<uint8_t>(d));
    }
    if (digits_.size() == at) return 0;
    const uint32_t entry = static_cast<uint32_t>(list_.size());
    Entry e;
    e.item = {static_cast<int16_t>(digits_.size() - at), false, static_cast<int32_t>(phoneId),
              static_cast<int32_t>(contactId)};
    e.digitsAt = static_cast<uint32_t>(at);
    auto [last, added] = lastOfPhone_.tryEmplace(static_cast<int32_t>(phoneId), static_cast<int32_t>(entry));
    if (!added) e.previousOfPhone = std::exchange(*last, static_cast<int32_t>(entry));
    makeEntryRoom(list_);
    list_.push_back(e);
    insert(entry);
    return 1;
}

int PhoneSearch::deleteNumber(long phoneId) {
    int32_t* last = lastOfPhone_.find(static_cast<int32_t>(phoneId));
    if (!last) return 1;
    for (int32_t entry = *last; entry >= 0; entry = list_[static_cast<size_t>(entry)].previousOfPhone) {
        ListItem& item = list_[static_cast<size_t>(entry)].item;
        if (!item.deleted) ++deletedCount_;
        item.deleted = true;
    }
    lastOfPhone_.erase(static_cast<int32_t>(phoneId));
    compactIfNeeded();
    return 1;
}

// Rebuilds the trie from the live entries, in their adding order, once
// deleted entries outnumber them.
void PhoneSearch::compactIfNeeded() {
    if (deletedCount_ < kMinDeletedForRebuild || deletedCount_ <= list_.size() - deletedCount_) return;
    std::vector<Entry> oldList;
    std::vector<uint8_t> oldDigits;
    oldList.swap(list_);
    oldDigits.swap(digits_);
    nodes_.assign(1, Node());
    shortcut_.clear();
    lastOfPhone_.clear();
    deletedCount_ = 0;
    for (const Entry& old : oldList) {
        if (old.item.deleted) continue;
        const uint32_t entry = static_cast<uint32_t>(list_.size());
        Entry e;
        e.item = old.item;
        e.digitsAt = static_cast<uint32_t>(digits_.size());
        digits_.insert(digits_.end(), oldDigits.begin() + old.digitsAt,
                       oldDigits.begin() + old.digitsAt + static_cast<uint32_t>(old.item.digits));
        auto [last, added] = lastOfPhone_.tryEmplace(old.item.phoneId, static_cast<int32_t>(entry));
        if (!added) e.previousOfPhone = std::exchange(*last, static_cast<int32_t>(entry));
        list_.push_back(e);
        insert(entry);
    }
}

int PhoneSearch::findNode(const int16_t* digits, int count) const {
    int32_t node = 0;
    int i = 0;
    if (count >= static_cast<int>(kShortcutDigits) && !shortcut_.empty()) {
        size_t code = 0;
        for (; i < static_cast<int>(kShortcutDigits); ++i) {
            if (digits[i] < 0 || digits[i] > 9) return -1;
            code = code * 10 + static_cast<size_t>(digits[i]);
        }
        node = shortcut_[code];
        if (node < 0) return -1;
    }
    for (; i < count; ++i) {
        if (digits[i] < 0 || digits[i] > 9) return -1;
        node = child(node, digits[i]);
        if (node < 0) return -1;
    }
    return node;
}

int PhoneSearch::queryNumber(const std::u16string& number, int length, std::vector<long>& contactIds) const {
    std::vector<int16_t> path;
    for (auto it = number.rbegin(); it != number.rend(); ++it) {
        if (static_cast<int>(path.size()) >= length || static_cast<int>(path.size()) >= kMaxQueryDigits) break;
        int d = phoneKeypadDigit(*it);
        if (d >= 0) path.push_back(static_cast<int16_t>(d));
    }
    const int j = static_cast<int>(path.size());
    if (j == 0) return 0;
    const int node = findNode(path.data(), std::min(j, kSuffixQueryDigits));
    if (node < 0) return 0;
    // The numbers ending at the node: of exactly j digits below seven, of seven or more
    // from seven on; past seven, those whose earlier digits are the query's too. In
    // adding order.
    auto endsWithPath = [&](const Entry& e) {
        if (e.item.digits < j) return false;
        for (int i = kSuffixQueryDigits; i < j; ++i)
            if (digits_[e.digitsAt + static_cast<uint32_t>(e.item.digits - 1 - i)] != path[static_cast<size_t>(i)])
                return false;
        return true;
    };
    std::vector<uint32_t> found;
    bool reached = j <= kSuffixQueryDigits;  // a deeper path exists when some number (even deleted) spells it
    for (int32_t e = nodes_[static_cast<size_t>(node)].lastEnding; e >= 0;
         e = list_[static_cast<size_t>(e)].previousEnding) {
        const Entry& entry = list_[static_cast<size_t>(e)];
        if (j > kSuffixQueryDigits && !endsWithPath(entry)) continue;
        reached = true;
        if (!entry.item.deleted) found.push_back(static_cast<uint32_t>(e));
    }
    if (!reached) return 0;
    std::reverse(found.begin(), found.end());
    for (uint32_t e : found) contactIds.push_back(list_[e].item.contactId);
    return 1;
}

}  // namespace tallis
