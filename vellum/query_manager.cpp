// Converting a query's key to sorted symbol lists, and the result queue.
#include "vellum/vellum_internal.h"

#include <stdlib.h>
#include <string.h>

namespace {
// Both values are widened to int before the subtraction, so the difference cannot overflow.
int compare_u16(const void* a, const void* b) {
    return int(*static_cast<const uint16_t*>(a)) - int(*static_cast<const uint16_t*>(b));
}
}  // namespace

extern "C" {

// Zeroing the struct also clears the capacity, so a later conversion allocates afresh.
void vl_real_kc_free(vl_real_kc* kc) {
    vl_free(kc->storage);
    memset(kc, 0, sizeof(*kc));
}

namespace {
// Room for count symbols in kc's storage.
int reserve(vl_real_kc* kc, int count) {
    if (count <= kc->storage_capacity && kc->storage) return VL_OK;
    uint16_t* grown = static_cast<uint16_t*>(vl_calloc(sizeof(uint16_t) * size_t(count)));
    if (!grown) return VL_ERR_LIMIT;
    // The old symbols are not carried over, so reserve must come before any are written, and
    // earlier pointers into the storage end here.
    vl_free(kc->storage);
    kc->storage = grown;
    kc->storage_capacity = count;
    return VL_OK;
}

void sort_symbols(uint16_t* syms, int size) {
    // Keys have one or a few alternatives per position.
    if (size > 8) {
        qsort(syms, size_t(size), sizeof(uint16_t), compare_u16);
        return;
    }
    for (int i = 1; i < size; ++i) {
        uint16_t v = syms[i];
        int j = i;
        while (j > 0 && syms[j - 1] > v) {
            syms[j] = syms[j - 1];
            --j;
        }
        syms[j] = v;
    }
}
}  // namespace

// Turns the request's characters into symbols of this automaton. The lists in kc point into its
// storage, so they last until a later conversion replaces that or vl_real_kc_free is called.
// positions stays 0 until everything has succeeded, so a failure leaves an empty key.
int vl_convert_charset_map(const vl_automaton* a, const vl_query_request* q, vl_real_kc* kc) {
    kc->positions = 0;
    if (q->positions < 0 || q->positions > VL_MAX_POSITIONS) return VL_ERR_ARGUMENT;
    int total = 0;
    for (int i = 0; i < q->positions; ++i) {
        if (q->keys_size[i] && !q->alternatives[i]) return VL_ERR_ARGUMENT;
        total += q->keys_size[i];
    }
    if (a->symbol_count < 256) {
        // The extra element keeps the request above zero when the key has no symbols.
        if (reserve(kc, total + 1) != VL_OK) return VL_ERR_LIMIT;
        uint16_t* next = kc->storage;
        for (int i = 0; i < q->positions; ++i) {
            int size = q->keys_size[i];
            uint16_t* syms = next;
            next += size;
            for (int j = 0; j < size; ++j) {
                uint16_t cp = q->alternatives[i][j];
                // Finds the first map entry not below cp, relying on the strict order checked at
                // load. A character missing from the map keeps its slot as VL_NO_SYMBOL, so the
                // list size does not change.
                int lo = 0, hi = a->symbol_count;
                while (lo < hi) {
                    int mid = (lo + hi) / 2;
                    if (a->charmap[mid] < cp)
                        lo = mid + 1;
                    else
                        hi = mid;
                }
                syms[j] = (lo < a->symbol_count && a->charmap[lo] == cp) ? uint16_t(lo) : uint16_t(VL_NO_SYMBOL);
            }
            sort_symbols(syms, size);
            kc->symbols[i] = syms;
            kc->keys_size[i] = size;
        }
        kc->positions = q->positions;
        return VL_OK;
    }
    // UTF-8 mode: one character per position, each of its bytes a position.
    if (reserve(kc, VL_MAX_POSITIONS) != VL_OK) return VL_ERR_LIMIT;
    int positions = 0;
    for (int i = 0; i < q->positions; ++i) {
        // Alternatives cannot be allowed here: with each byte in its own position, the bytes of
        // different characters could be mixed.
        if (q->keys_size[i] != 1) return VL_ERR_ARGUMENT;
        char bytes[3];
        int n = vl_utf8_encode(q->alternatives[i][0], bytes);
        // The limit applies to bytes here, so a character that encodes to three bytes uses three
        // positions.
        if (positions + n > VL_MAX_POSITIONS) return VL_ERR_ARGUMENT;
        for (int j = 0; j < n; ++j) {
            uint16_t* syms = kc->storage + positions;
            syms[0] = uint8_t(bytes[j]);
            kc->symbols[positions] = syms;
            kc->keys_size[positions] = 1;
            ++positions;
        }
    }
    kc->positions = positions;
    return VL_OK;
}

// Copies the text into the queue, cut to VL_TEXT_SIZE - 1 bytes. Returns 0, with nothing added,
// when the queue is full or memory runs out.
int vl_queue_push(vl_result_queue* q, const char* text, int entry, int key_length) {
    if (q->count >= VL_MAX_RESULTS_QUEUED) return 0;
    if (q->count == q->capacity) {
        // Capacity starts at 20 and doubles (40, 80 and so on) up to the cap.
        int capacity = q->capacity ? q->capacity * 2 : 20;
        if (capacity > VL_MAX_RESULTS_QUEUED + 1) capacity = VL_MAX_RESULTS_QUEUED + 1;
        vl_queued* grown = static_cast<vl_queued*>(realloc(q->items, sizeof(vl_queued) * size_t(capacity)));
        // A failed realloc leaves the old array valid, so the queue keeps what it had.
        if (!grown) return 0;
        q->items = grown;
        q->capacity = capacity;
    }
    vl_queued* r = &q->items[q->count++];
    strncpy(r->text, text, VL_TEXT_SIZE - 1);
    // strncpy adds no closing zero when the text fills the space.
    r->text[VL_TEXT_SIZE - 1] = '\0';
    r->entry = entry;
    r->key_length = key_length;
    return 1;
}

// Uses plain free because the items come from realloc, and leaves the queue empty and ready for
// new pushes.
void vl_queue_free(vl_result_queue* q) {
    free(q->items);
    memset(q, 0, sizeof(*q));
}

}  // extern "C"
