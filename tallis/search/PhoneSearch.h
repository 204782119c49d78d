#pragma once
// The contact engine's index of phone numbers: a trie over the keypad digits
// of every number read from the last digit towards the first, so that a path
// from the root spells a number's ending. Deleted numbers are marked and
// dropped when the index is rebuilt; positions are 32-bit, so the index has no
// fixed capacity.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tallis {

struct Item {
    int32_t child[10] = {};      // node position per keypad digit; 0 means none
    std::vector<uint32_t> list;  // entries whose path passes through this node, in adding order
};

struct ListItem {
    int16_t digits;
    bool deleted;
    int32_t phoneId;
    int32_t contactId;
};

class PhoneSearch {
public:
    PhoneSearch();

    // 1 when indexed; 0 for a number without keypad digits or with more than 54.
    int addNumber(long phoneId, long contactId, const std::u16string& number);
    // Marks every entry of the phone id deleted; always 1.
    int deleteNumber(long phoneId);
    // 1 when the last `length` digits (at most 40) lead to a node; appends the
    // contacts of the matching entries.
    int queryNumber(const std::u16string& number, int length, std::vector<long>& contactIds) const;
    // The node reached from the root by the digits; 0 for none given, -1 when missing.
    int findNode(const int16_t* digits, int count) const;

    size_t entryCount() const { return list_.size(); }
    size_t liveEntryCount() const { return list_.size() - deletedCount_; }

private:
    void insert(const std::vector<int16_t>& digits, uint32_t entry);
    void compactIfNeeded();

    std::vector<Item> items_;
    std::vector<ListItem> list_;
    std::vector<std::vector<int16_t>> entryDigits_;  // each entry's digits, for rebuilding
    std::unordered_map<long, std::vector<uint32_t>> entriesOfPhone_;
    size_t deletedCount_ = 0;
};

// Keypad digit 0 to 9 of an ASCII digit or letter, or -1.
int phoneKeypadDigit(char16_t c);

}  // namespace tallis
