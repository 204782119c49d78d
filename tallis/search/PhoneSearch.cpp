#include "tallis/search/PhoneSearch.h"

namespace tallis {

namespace {

constexpr size_t kMaxNumberDigits = 54;
constexpr int kMaxQueryDigits = 40;
constexpr int kSuffixQueryDigits = 7;  // from this many digits on, a query matches endings
constexpr size_t kMinDeletedForRebuild = 1024;

}  // namespace

int phoneKeypadDigit(char16_t c) {
    static const char kKeys[] = "22233344455566677778889999";
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'z') return kKeys[c - u'a'] - '0';
    if (c >= u'A' && c <= u'Z') return kKeys[c - u'A'] - '0';
    return -1;
}

PhoneSearch::PhoneSearch() : items_(1) {}

void PhoneSearch::insert(const std::vector<int16_t>& digits, uint32_t entry) {
    size_t node = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        int32_t child = items_[node].child[*it];
        if (child == 0) {
            child = static_cast<int32_t>(items_.size());
            items_[node].child[*it] = child;
            items_.emplace_back();
        }
        node = static_cast<size_t>(child);
        items_[node].list.push_back(entry);
    }
}

int PhoneSearch::addNumber(long phoneId, long contactId, const std::u16string& number) {
    std::vector<int16_t> digits;
    for (char16_t c : number) {
        int d = phoneKeypadDigit(c);
        if (d < 0) continue;
        if (digits.size() == kMaxNumberDigits) return 0;
        digits.push_back(static_cast<int16_t>(d));
    }
    if (digits.empty()) return 0;
    uint32_t entry = static_cast<uint32_t>(list_.size());
    list_.push_back(
        {static_cast<int16_t>(digits.size()), false, static_cast<int32_t>(phoneId), static_cast<int32_t>(contactId)});
    insert(digits, entry);
    entryDigits_.push_back(std::move(digits));
    entriesOfPhone_[static_cast<int32_t>(phoneId)].push_back(entry);
    return 1;
}

int PhoneSearch::deleteNumber(long phoneId) {
    auto it = entriesOfPhone_.find(static_cast<int32_t>(phoneId));
    if (it == entriesOfPhone_.end()) return 1;
    for (uint32_t entry : it->second) {
        if (!list_[entry].deleted) ++deletedCount_;
        list_[entry].deleted = true;
    }
    entriesOfPhone_.erase(it);
    compactIfNeeded();
    return 1;
}

// Rebuilds the trie from the live entries, in their adding order, once
// deleted entries outnumber them.
void PhoneSearch::compactIfNeeded() {
    if (deletedCount_ < kMinDeletedForRebuild || deletedCount_ <= list_.size() - deletedCount_) return;
    std::vector<ListItem> oldList;
    std::vector<std::vector<int16_t>> oldDigits;
    oldList.swap(list_);
    oldDigits.swap(entryDigits_);
    items_.assign(1, Item());
    entriesOfPhone_.clear();
    deletedCount_ = 0;
    for (size_t i = 0; i < oldList.size(); ++i) {
        if (oldList[i].deleted) continue;
        uint32_t entry = static_cast<uint32_t>(list_.size());
        list_.push_back(oldList[i]);
        insert(oldDigits[i], entry);
        entryDigits_.push_back(std::move(oldDigits[i]));
        entriesOfPhone_[oldList[i].phoneId].push_back(entry);
    }
}

int PhoneSearch::findNode(const int16_t* digits, int count) const {
    size_t node = 0;
    for (int i = 0; i < count; ++i) {
        if (digits[i] < 0 || digits[i] > 9) return -1;
        int32_t child = items_[node].child[digits[i]];
        if (child == 0) return -1;
        node = static_cast<size_t>(child);
    }
    return static_cast<int>(node);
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
    int node = findNode(path.data(), j);
    if (node < 0) return 0;
    for (uint32_t entry : items_[static_cast<size_t>(node)].list) {
        const ListItem& item = list_[entry];
        if (item.deleted) continue;
        if (j >= kSuffixQueryDigits || item.digits == j) contactIds.push_back(item.contactId);
    }
    return 1;
}

}  // namespace tallis
