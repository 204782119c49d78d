// Allocation, integer vectors, UTF-8 and the block-coded value lists.
#include "vellum/vellum_internal.h"

#include <stdlib.h>
#include <string.h>

extern "C" {

// A zero size becomes one byte, so a null result means the allocation failed. The memory comes
// back zeroed, and vl_intvector_new relies on that for its starting count.
void* vl_calloc(size_t size) { return calloc(1, size ? size : 1); }

void vl_free(void* block) { free(block); }

// Frees each item's text before the array that holds it, then resets pointer and count so a second
// call does nothing. The record itself stays with the caller.
void vl_free_items(vl_result_record* record) {
    if (!record) return;
    for (int i = 0; i < record->item_count && record->items; ++i) vl_free(record->items[i].text);
    vl_free(record->items);
    record->items = nullptr;
    record->item_count = 0;
}

vl_intvector* vl_intvector_new(void) {
    vl_intvector* v = static_cast<vl_intvector*>(vl_calloc(sizeof(vl_intvector)));
    if (!v) return nullptr;
    v->capacity = 20;
    v->items = static_cast<int*>(vl_calloc(sizeof(int) * v->capacity));
    if (!v->items) {
        vl_free(v);
        return nullptr;
    }
    return v;
}

int vl_intvector_push(vl_intvector* v, int value) {
    // Grows while a slot is still spare: with capacity 20, the push that finds 18 values stored
    // doubles it to 40 first.
    if (v->now + 1 >= v->capacity - 1) {
        // Checked before doubling so that capacity * 2 stays within an int.
        if (v->capacity > (1 << 28)) return VL_ERR_LIMIT;
        // The result goes into a separate pointer because a failed realloc leaves the old block
        // allocated, and the vector must keep it.
        int* grown = static_cast<int*>(realloc(v->items, sizeof(int) * v->capacity * 2));
        if (!grown) return VL_ERR_LIMIT;
        v->items = grown;
        v->capacity *= 2;
    }
    v->items[v->now++] = value;
    return VL_OK;
}

// On a bad index the output is left untouched, so callers must check the result before using it.
int vl_intvector_get(const vl_intvector* v, int index, int* out) {
    if (!v || index < 0 || index >= v->now) return VL_ERR_ARGUMENT;
    *out = v->items[index];
    return VL_OK;
}

void vl_intvector_free(vl_intvector* v) {
    if (!v) return;
    vl_free(v->items);
    vl_free(v);
}

// Writes one to three bytes, returns the count and adds no terminator. For example 0xE9 gives C3
// A9, and 0x20AC gives E2 82 AC.
int vl_utf8_encode(uint32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | ((cp >> 12) & 0x0F));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
}

// Value lists: 24 bytes of counts, then block offsets, the canonical code and the blocks.
static int bits_for(uint64_t largest) {
    // Finds the smallest width, at least 1, whose power of two exceeds the value: 0 gives 1, 5
    // gives 3, 8 gives 4.
    int b = 1;
    while (b < 40 && (uint64_t(1) << b) <= largest) ++b;
    return b;
}

int vl_value_lists_load(vl_value_lists* v, vl_io* io, int64_t byte_offset) {
    // Clearing first lets vl_value_lists_free run after a failure at any later step, which matters
    // because some tables may already be allocated. It also drops old pointers, so a loaded object
    // must be freed before it is loaded again.
    memset(v, 0, sizeof(*v));
    uint8_t raw[24];
    if (vl_io_read_bytes(io, raw, 24, byte_offset) != VL_OK) return VL_ERR_MALFORMED;
    int32_t w[6];
    for (int i = 0; i < 6; ++i)
        w[i] = int32_t(uint32_t(raw[4 * i]) | uint32_t(raw[4 * i + 1]) << 8 | uint32_t(raw[4 * i + 2]) << 16 |
                       uint32_t(raw[4 * i + 3]) << 24);
    if (w[0] < 0 || w[2] < 0 || w[3] < 0 || w[4] < 1 || w[5] < w[4] || w[5] > 25) return VL_ERR_MALFORMED;
    int b = bits_for(uint32_t(w[2]));
    if (b + 1 > 25) return VL_ERR_MALFORMED;
    int64_t length_bits = (io->source->length - io->base) * 8;
    v->start_bit = byte_offset * 8;
    v->block_count = w[0];
    v->value_width = b;
    // Stored numbers are unsigned, and subtracting this bias gives them a sign. With b = 3 the
    // bias is 7, so a stored 4 means -3.
    v->bias = (int64_t(1) << b) - 1;
    v->symbol_count = w[3];
    v->min_len = w[4];
    v->max_len = w[5];
    v->offsets_bit = v->start_bit + 192;
    // Each section starts where the previous one ends: 24 bits per block offset, max_len + 1
    // limits of max_len bits, as many indexes of b + 1 bits, then the symbols. The blocks follow
    // at data_bit.
    int64_t limits_bit = v->offsets_bit + 24 * v->block_count;
    int64_t indexes_bit = limits_bit + int64_t(v->max_len) * (v->max_len + 1);
    int64_t symbols_bit = indexes_bit + int64_t(b + 1) * (v->max_len + 1);
    v->data_bit = symbols_bit + int64_t(b + 1) * v->symbol_count;
    // Done before allocating, so the table sizes are bounded by the length of the source.
    if (v->data_bit > length_bits) return VL_ERR_MALFORMED;
    v->limits = static_cast<uint32_t*>(vl_calloc(sizeof(uint32_t) * (v->max_len + 1)));
    v->indexes = static_cast<uint32_t*>(vl_calloc(sizeof(uint32_t) * (v->max_len + 1)));
    v->symbols = static_cast<uint32_t*>(vl_calloc(sizeof(uint32_t) * (v->symbol_count + 1)));
    if (!v->limits || !v->indexes || !v->symbols) return VL_ERR_LIMIT;
    for (int l = 0; l <= v->max_len; ++l) {
        v->limits[l] = vl_io_read_bits(io, limits_bit + int64_t(l) * v->max_len, v->max_len);
        v->indexes[l] = vl_io_read_bits(io, indexes_bit + int64_t(l) * (b + 1), b + 1);
    }
    for (int64_t s = 0; s < v->symbol_count; ++s) v->symbols[s] = vl_io_read_bits(io, symbols_bit + s * (b + 1), b + 1);
    return vl_io_failed(io) ? VL_ERR_MALFORMED : VL_OK;
}

void vl_value_lists_free(vl_value_lists* v) {
    vl_free(v->limits);
    vl_free(v->indexes);
    vl_free(v->symbols);
    memset(v, 0, sizeof(*v));
}

namespace {
struct BitReader {
    vl_io* io;
    int64_t pos;
    uint32_t bit() { return vl_io_read_field(io, pos++, 1); }
    uint32_t bits(int w) {
        uint32_t value = vl_io_read_field(io, pos, w);
        pos += w;
        return value;
    }
};

// One prefix-coded symbol value; returns false on a code outside the table.
bool decode_symbol(const vl_value_lists* v, BitReader& r, int64_t* symbol) {
    // Builds the code from its first bit downwards, lengthening it until it is no greater than the
    // limit for its length. Lengths below min_len are passed over without consulting their limits.
    uint64_t code = r.bit();
    int len = 1;
    while (len < v->min_len || code > v->limits[len]) {
        if (len >= v->max_len || vl_io_failed(r.io)) return false;
        code = code * 2 + r.bit();
        ++len;
    }
    // The limit is the highest code of this length and indexes[len] is that code's symbol
    // position, so lower codes count back from it. With limit 6 and index 9, code 4 gives 9 - (6 -
    // 4) = 7.
    int64_t index = int64_t(v->indexes[len]) - (int64_t(v->limits[len]) - int64_t(code));
    if (index < 0 || index >= v->symbol_count) return false;
    *symbol = v->symbols[index];
    return true;
}
}  // namespace

// Appends the values of one entry to the vector without clearing it. Values pushed before an error
// stay there.
int vl_value_lists_read(const vl_value_lists* v, vl_io* io, int64_t entry, vl_intvector* out) {
    if (entry < 0) return VL_ERR_ARGUMENT;
    // Blocks hold 50 entries, so entry 120 is in block 2 with 20 entries to skip.
    int64_t block = entry / 50;
    if (block >= v->block_count) return VL_ERR_MALFORMED;
    BitReader r{io, v->offsets_bit + 24 * block};
    // The 24-bit offset counts bits from data_bit. Reading it moves pos, which the assignment then
    // replaces with the block's start.
    r.pos = v->data_bit + r.bits(24);
    // Items are bounded so that a stream without end flags stops.
    const int64_t max_items = int64_t(1) << 20;
    int64_t items = 0;
    int64_t sum = 0;
    bool first = true;
    uint32_t last = 0;
    // Each item is an end-of-entry flag followed by a number. The first in the block is a plain
    // biased value, and later ones are prefix-coded differences added to the running sum. With
    // bias 7, a raw 9 gives 2, and a following symbol 10 gives 5.
    auto read_item = [&]() -> bool {
        if (++items > max_items) return false;
        last = r.bit();
        if (first) {
            first = false;
            sum = int64_t(r.bits(v->value_width + 1)) - v->bias;
        } else {
            int64_t s;
            if (!decode_symbol(v, r, &s)) return false;
            sum += s - v->bias;
        }
        return !vl_io_failed(io);
    };
    // The sum carries over from entry to entry, so earlier entries in the block must be decoded in
    // full even though their values are discarded.
    for (int64_t skip = entry % 50; skip > 0; --skip) {
        do {
            if (!read_item()) return VL_ERR_MALFORMED;
        } while (!last);
    }
    do {
        if (!read_item()) return VL_ERR_MALFORMED;
        // A sum equal to the bias is a marker and is not pushed, so an entry holding only that
        // item yields no values. It still counts in the sum for the items after it.
        if (sum != v->bias) {
            // Intermediate sums are 64-bit, and this range check keeps the narrowing to int
            // lossless.
            if (sum < 0 || sum > INT32_MAX) return VL_ERR_MALFORMED;
            if (vl_intvector_push(out, int(sum)) != VL_OK) return VL_ERR_LIMIT;
        }
    } while (!last);
    return VL_OK;
}

}  // extern "C"
