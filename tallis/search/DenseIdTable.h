#pragma once
// 32-bit ids to small values, for ids that mostly come close together from zero up, as
// a store's row ids do: those ids index a plain array, so that ids added in a run are
// written side by side; the others go to an IdTable. The array grows to take an id
// while it stays within twice the ids held (plus a margin), so that its room stays in
// proportion to what it holds. One value stands for an empty slot and is never stored.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "tallis/search/IdTable.h"

namespace tallis {

template <typename Value>
class DenseIdTable {
public:
    explicit DenseIdTable(Value empty) : empty_(empty), others_(empty) {}

    size_t size() const { return used_ + others_.size(); }
    size_t bytes() const { return dense_.capacity() * sizeof(Value) + others_.bytes(); }

    Value* find(int32_t id) {
        if (inDense(id)) {
            Value& slot = dense_[static_cast<size_t>(id)];
            return slot == empty_ ? nullptr : &slot;
        }
        return others_.find(id);
    }
    const Value* find(int32_t id) const { return const_cast<DenseIdTable*>(this)->find(id); }

    // The id's value, set to value when it had none; second tells which. The value
    // must not be the empty one.
    std::pair<Value*, bool> tryEmplace(int32_t id, Value value) {
        if (!inDense(id) && id >= 0 && static_cast<size_t>(id) < 2 * size() + kMargin) widen(static_cast<size_t>(id));
        if (!inDense(id)) return others_.tryEmplace(id, value);
        Value& slot = dense_[static_cast<size_t>(id)];
        if (!(slot == empty_)) return {&slot, false};
        slot = value;
        ++used_;
        return {&slot, true};
    }

    // False when the id had no value.
    bool erase(int32_t id) {
        if (!inDense(id)) return others_.erase(id);
        Value& slot = dense_[static_cast<size_t>(id)];
        if (slot == empty_) return false;
        slot = empty_;
        --used_;
        return true;
    }

    void clear() {
        dense_.clear();
        dense_.shrink_to_fit();
        used_ = 0;
        others_.clear();
    }

    // Calls fn(id, value) for every id held, in no particular order.
    template <typename Fn>
    void forEach(Fn&& fn) const {
        for (size_t id = 0; id < dense_.size(); ++id)
            if (!(dense_[id] == empty_)) fn(static_cast<int32_t>(id), dense_[id]);
        others_.forEach(fn);
    }
    // The same with the values to change (never to the empty one).
    template <typename Fn>
    void forEach(Fn&& fn) {
        for (size_t id = 0; id < dense_.size(); ++id)
            if (!(dense_[id] == empty_)) fn(static_cast<int32_t>(id), dense_[id]);
        others_.forEach(fn);
    }

private:
    static constexpr size_t kMargin = 4096;

    bool inDense(int32_t id) const { return id >= 0 && static_cast<size_t>(id) < dense_.size(); }

    // Makes the array reach the id, by a quarter at least (as the other per-id lists grow:
    // little room left spare); ids held in the table that it now reaches move into it.
    void widen(size_t id) {
        const size_t size = std::max(id + 1, dense_.size() + dense_.size() / 4 + 64);
        dense_.reserve(size);  // exactly: resize alone would take twice the room
        dense_.resize(size, empty_);
        if (others_.empty()) return;
        std::vector<std::pair<int32_t, Value>> moving;
        others_.forEach([&](int32_t other, const Value& value) {
            if (inDense(other)) moving.emplace_back(other, value);
        });
        for (const auto& [other, value] : moving) {
            others_.erase(other);
            dense_[static_cast<size_t>(other)] = value;
            ++used_;
        }
    }

    Value empty_;
    std::vector<Value> dense_;
    size_t used_ = 0;  // ids held in the array
    IdTable<Value> others_;
};

}  // namespace tallis
