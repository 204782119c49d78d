#pragma once
// 32-bit ids to small values, by open addressing in one array of id and value pairs
// (a node per id in a standard hash map would cost two to three times the room). The
// array has a power-of-two size, kept at most three quarters full; a look-up walks on
// from the id's home slot to an empty one. Erasing moves the later slots of the run
// back instead of leaving a marker, so look-ups never slow down with erasures. One
// value stands for an empty slot and is never stored.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tallis {

template <typename Value>
class IdTable {
public:
    explicit IdTable(Value empty) : empty_(empty) {}

    size_t size() const { return used_; }
    bool empty() const { return used_ == 0; }
    size_t bytes() const { return slots_.capacity() * sizeof(Slot); }

    // The id's value, or null.
    Value* find(int32_t id) {
        const size_t at = indexOf(id);
        return at == SIZE_MAX ? nullptr : &slots_[at].value;
    }
    const Value* find(int32_t id) const { return const_cast<IdTable*>(this)->find(id); }

    // The id's value, set to value when it had none; second tells which. The value
    // must not be the empty one.
    std::pair<Value*, bool> tryEmplace(int32_t id, Value value) {
        // One walk finds the id or the empty slot it would go to.
        size_t at = SIZE_MAX;
        if (!slots_.empty()) {
            const size_t mask = slots_.size() - 1;
            for (at = home(id); !(slots_[at].value == empty_); at = (at + 1) & mask)
                if (slots_[at].id == id) return {&slots_[at].value, false};
        }
        if ((used_ + 1) * 4 > slots_.size() * 3) {
            grow();
            const size_t mask = slots_.size() - 1;
            for (at = home(id); !(slots_[at].value == empty_);) at = (at + 1) & mask;
        }
        slots_[at] = {id, value};
        ++used_;
        return {&slots_[at].value, true};
    }

    // False when the id had no value.
    bool erase(int32_t id) {
        size_t hole = indexOf(id);
        if (hole == SIZE_MAX) return false;
        const size_t mask = slots_.size() - 1;
        slots_[hole].value = empty_;
        --used_;
        // Later slots of the run move back into the hole when their home allows it, so
        // that every look-up still meets its id before an empty slot.
        for (size_t at = (hole + 1) & mask; !(slots_[at].value == empty_); at = (at + 1) & mask) {
            const size_t wanted = home(slots_[at].id);
            if (((at - wanted) & mask) >= ((at - hole) & mask)) {
                slots_[hole] = slots_[at];
                slots_[at].value = empty_;
                hole = at;
            }
        }
        return true;
    }

    void clear() {
        slots_.clear();
        slots_.shrink_to_fit();
        used_ = 0;
        shift_ = 32;
    }

    // Calls fn(id, value) for every id held, in no particular order.
    template <typename Fn>
    void forEach(Fn&& fn) const {
        for (const Slot& slot : slots_)
            if (!(slot.value == empty_)) fn(slot.id, slot.value);
    }
    // The same with the values to change (never to the empty one).
    template <typename Fn>
    void forEach(Fn&& fn) {
        for (Slot& slot : slots_)
            if (!(slot.value == empty_)) fn(slot.id, slot.value);
    }

private:
    struct Slot {
        int32_t id;
        Value value;
    };
    // The high bits of the product: ids that differ only in their high bits still part.
    size_t home(int32_t id) const { return (static_cast<uint32_t>(id) * 2654435761u) >> shift_; }
    size_t indexOf(int32_t id) const {
        if (slots_.empty()) return SIZE_MAX;
        const size_t mask = slots_.size() - 1;
        for (size_t at = home(id);; at = (at + 1) & mask) {
            if (slots_[at].value == empty_) return SIZE_MAX;
            if (slots_[at].id == id) return at;
        }
    }
    void grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{0, empty_});
        shift_ = old.empty() ? 26 : shift_ - 1;
        used_ = 0;
        for (const Slot& slot : old)
            if (!(slot.value == empty_)) tryEmplace(slot.id, slot.value);
    }

    std::vector<Slot> slots_;
    size_t used_ = 0;
    int shift_ = 32;  // 32 less the bits of the array's size
    Value empty_;
};

}  // namespace tallis
