#pragma once
// The contact engine's index of phone numbers, by their keypad digits read from the
// last towards the first, so that a number is found by its ending. A number's last
// four digits pick its place in a flat table: a number of one to four digits is listed
// under exactly its digits, a longer one in the bucket of its last four; a query of
// five digits or more walks that bucket and compares the earlier digits from the kept
// digits. A flag per ending of one to four digits tells which endings some number has.
// Adding a number writes a few table slots and walks nothing. Lists are in adding
// order; deleted numbers are marked, still count as paths, and are dropped when the
// index is rebuilt.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tallis/search/DenseIdTable.h"

namespace tallis {

class PhoneSearch {
public:
    PhoneSearch();

    // 1 when indexed; 0 for a number without keypad digits or with more than 54, or when
    // the index is full (2^31 entries).
    int addNumber(long phoneId, long contactId, const std::u16string& number);
    // Marks every entry of the phone id deleted; always 1.
    int deleteNumber(long phoneId);
    // 1 when the last `length` digits (at most 40) lead to a node; appends the
    // contacts of the matching entries.
    int queryNumber(const std::u16string& number, int length, std::vector<long>& contactIds) const;
    // The node reached from the root by the digits; 0 for none given, -1 when missing.
    // Paths of one to four digits have their own positions; a longer one stands for the
    // newest number that spells it, after them.
    int findNode(const int16_t* digits, int count) const;

    size_t entryCount() const { return list_.size(); }
    // The memory the index holds.
    size_t bytes() const {
        return list_.bytes() + digits_.bytes() + lastOfPhone_.bytes() + heads_.capacity() * sizeof(int32_t) +
               reached_.capacity() + earlierOfPhone_.size() * 2 * sizeof(int32_t);
    }
    size_t liveEntryCount() const { return list_.size() - deletedCount_; }

private:
    // 16 bytes a number: its digits' count and whether it is deleted are kept with its
    // digits (see digits_).
    struct Entry {
        int32_t phoneId;
        int32_t contactId;
        uint32_t digitsAt;            // in digits_
        int32_t previousEnding = -1;  // the entry before it in the same slot's list
    };
    static_assert(sizeof(Entry) == 16);
    static constexpr uint8_t kDeleted = 0x80;
    size_t digitCount(const Entry& e) const { return digits_[e.digitsAt] & ~kDeleted; }
    bool deleted(const Entry& e) const { return digits_[e.digitsAt] & kDeleted; }
    // The entry's digits, in the number's order.
    const uint8_t* digitsOf(const Entry& e) const { return &digits_[e.digitsAt + 1]; }
    // Slots of the endings of one to four digits: ten of one digit, a hundred of two,
    // and so on, each ending's digits read as a number, last digit first.
    static constexpr size_t kBucketDigits = 4;
    static constexpr size_t kBase[kBucketDigits + 1] = {0, 0, 10, 110, 1110};
    static constexpr size_t kShortSlots = 11110;
    static size_t slotOf(size_t depth, size_t code) { return kBase[depth] + code; }

    // Items in blocks that never move: growing copies nothing and touches each page once.
    template <typename T, size_t Shift>
    class Blocks {
    public:
        static constexpr size_t kBlock = size_t{1} << Shift;
        size_t size() const { return size_; }
        T& operator[](size_t i) { return blocks_[i >> Shift][i & (kBlock - 1)]; }
        const T& operator[](size_t i) const { return blocks_[i >> Shift][i & (kBlock - 1)]; }
        // Room for n items side by side (n at most a block); their first position. The
        // end of a block too short for them is left unused.
        size_t append(size_t n) {
            size_t at = size_;
            if ((at & (kBlock - 1)) + n > kBlock) at = (at + kBlock - 1) & ~(kBlock - 1);
            if (at + n > blocks_.size() << Shift) blocks_.push_back(std::make_unique_for_overwrite<T[]>(kBlock));
            size_ = at + n;
            return at;
        }
        size_t bytes() const { return blocks_.size() * kBlock * sizeof(T) + blocks_.capacity() * sizeof(void*); }

    private:
        std::vector<std::unique_ptr<T[]>> blocks_;
        size_t size_ = 0;
    };

    // Lists the entry under its ending; the entry's digits are in digits_.
    void file(uint32_t entry);
    bool spells(uint32_t entry, const int16_t* path, int count) const;
    // The entry before it of the same phone id, or -1.
    int32_t earlierOfPhone(int32_t entry) const;
    void compactIfNeeded();

    Blocks<Entry, 11> list_;
    // Each entry's count of digits (with kDeleted once deleted), then its digits in the
    // number's order, side by side.
    Blocks<uint8_t, 15> digits_;
    // Entry to the entry before it of the same phone id, for the few phone ids given more
    // than one number.
    std::unordered_map<int32_t, int32_t> earlierOfPhone_;
    // The newest entry of each slot's list (-1 for none): kShortSlots lists of the
    // numbers of exactly that ending, then one bucket per four-digit ending of the
    // longer numbers. Made at the first number.
    std::vector<int32_t> heads_;
    // 1 where some number, deleted or not, has the slot's ending.
    std::vector<uint8_t> reached_;
    // Phone id to its newest entry.
    DenseIdTable<int32_t> lastOfPhone_{-1};
    size_t deletedCount_ = 0;
};

// Keypad digit 0 to 9 of an ASCII digit or letter, or -1.
int phoneKeypadDigit(char16_t c);

}  // namespace tallis
