#pragma once
// A set of values that are never `Key{}`, by open addressing in one array: adding
// allocates only when the array grows, and clearing keeps it, so that a set filled
// and cleared on every key press costs no allocation per value.
#include <cstddef>
#include <functional>
#include <vector>

namespace platform {

template <typename Key, typename Hash = std::hash<Key>>
class ProbeSet {
public:
    // False when key (never Key{}) was in the set already.
    bool insert(const Key& key) {
        if ((count_ + 1) * 2 > slots_.size()) grow(slots_.size() * 2);
        const size_t mask = slots_.size() - 1;
        const size_t home = Hash{}(key);
        for (size_t at = home & mask;; at = (at + 1) & mask) {
            if (slots_[at] == Key{}) {
                slots_[at] = key;
                ++count_;
                return true;
            }
            if (slots_[at] == key) return false;
        }
    }
    void clear() {
        if (count_ == 0) return;
        for (Key& slot : slots_) slot = Key{};
        count_ = 0;
    }

private:
    void grow(size_t wanted) {
        size_t size = 16;
        while (size < wanted) size *= 2;
        std::vector<Key> old(size);
        old.swap(slots_);
        count_ = 0;
        for (const Key& key : old)
            if (!(key == Key{})) insert(key);
    }
    std::vector<Key> slots_;
    size_t count_ = 0;
};

}  // namespace platform
