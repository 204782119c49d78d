#pragma once
// The contact engine's index of phone numbers: a trie over the keypad digits
// of every number read from the last digit towards the first, so that a path
// from the root spells a number's ending, seven digits deep. Each node keeps its
// first child, its next sibling and the entries that end there (a number of
// fewer than seven digits at its own length, a longer one at seven, its earlier
// digits compared from the kept digits when a query is longer). Deleted numbers are
// marked and dropped when the index is rebuilt. Positions are 32-bit; the trie holds
// up to 2^28 nodes (a number that would need more is not indexed).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tallis/search/IdTable.h"

namespace tallis {

struct ListItem {
    int16_t digits;
    bool deleted;
    int32_t phoneId;
    int32_t contactId;
};

class PhoneSearch {
public:
    PhoneSearch();

    // 1 when indexed; 0 for a number without keypad digits or with more than 54, or when
    // the trie is full.
    int addNumber(long phoneId, long contactId, const std::u16string& number);
    // Marks every entry of the phone id deleted; always 1.
    int deleteNumber(long phoneId);
    // 1 when the last `length` digits (at most 40) lead to a node; appends the
    // contacts of the matching entries.
    int queryNumber(const std::u16string& number, int length, std::vector<long>& contactIds) const;
    // The node reached from the root by the digits; 0 for none given, -1 when missing.
    int findNode(const int16_t* digits, int count) const;

    size_t entryCount() const { return list_.size(); }
    // The memory the index holds.
    size_t bytes() const {
        return nodes_.capacity() * sizeof(Node) + list_.capacity() * sizeof(Entry) + digits_.capacity() +
               lastOfPhone_.bytes() + shortcut_.capacity() * sizeof(int32_t);
    }
    size_t liveEntryCount() const { return list_.size() - deletedCount_; }

private:
    // Twelve bytes: the digit shares a word with the next sibling's position, so the
    // trie holds fewer than 2^28 nodes.
    struct Node {
        int32_t firstChild = -1;
        int32_t lastEnding = -1;       // the newest entry whose number ends here
        uint32_t siblingAndDigit = 0;  // (next sibling + 1) << 4 | digit
        int32_t nextSibling() const { return static_cast<int32_t>(siblingAndDigit >> 4) - 1; }
        int digit() const { return static_cast<int>(siblingAndDigit & 15); }
    };
    static constexpr size_t kMaxNodes = (size_t{1} << 28) - 1;
    struct Entry {
        ListItem item;
        uint32_t digitsAt;             // in digits_
        int32_t previousEnding = -1;   // the entry before it ending at the same node
        int32_t previousOfPhone = -1;  // the entry before it of the same phone id
    };
    // Adds the entry's path from the root; the entry ends at its last node.
    void insert(uint32_t entry);
    int32_t child(int32_t node, int digit) const;
    void compactIfNeeded();

    std::vector<Node> nodes_;
    // The node of each path of four digits (-1 for none), so that a path's first
    // levels, which every number shares with many others, are not walked sibling
    // by sibling. Made at the first such path.
    static constexpr size_t kShortcutDigits = 4;
    std::vector<int32_t> shortcut_;
    std::vector<Entry> list_;
    std::vector<uint8_t> digits_;  // each entry's digits, for rebuilding
    // Phone id to its newest entry.
    IdTable<int32_t> lastOfPhone_{-1};
    size_t deletedCount_ = 0;
};

// Keypad digit 0 to 9 of an ASCII digit or letter, or -1.
int phoneKeypadDigit(char16_t c);

}  // namespace tallis
