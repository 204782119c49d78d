// Converting a query's key to sorted symbol lists, and the result queue.
#include "vellum/vellum_internal.h"

#include <stdlib.h>
#include <string.h>

namespace {
int compare_u16(const void *a, const void *b) {
    return int(*static_cast<const uint16_t *>(a)) - int(*static_cast<const uint16_t *>(b));
}
}  // namespace

extern "C" {

void vl_real_kc_free(vl_real_kc *kc) {
    for (int i = 0; i < kc->positions; ++i) vl_free(kc->symbols[i]);
    memset(kc, 0, sizeof(*kc));
}

int vl_convert_charset_map(const vl_automaton *a, const vl_query_request *q, vl_real_kc *kc) {
    memset(kc, 0, sizeof(*kc));
    if (q->positions < 0 || q->positions > VL_MAX_POSITIONS) return VL_ERR_ARGUMENT;
    for (int i = 0; i < q->positions; ++i)
        if (q->keys_size[i] && !q->alternatives[i]) return VL_ERR_ARGUMENT;
    if (a->symbol_count < 256) {
        for (int i = 0; i < q->positions; ++i) {
            int size = q->keys_size[i];
            uint16_t *syms = static_cast<uint16_t *>(vl_calloc(sizeof(uint16_t) * (size + 1)));
            if (!syms) {
                vl_real_kc_free(kc);
                return VL_ERR_LIMIT;
            }
            for (int j = 0; j < size; ++j) {
                uint16_t cp = q->alternatives[i][j];
                int lo = 0, hi = a->symbol_count;
                while (lo < hi) {
                    int mid = (lo + hi) / 2;
                    if (a->charmap[mid] < cp) lo = mid + 1;
                    else hi = mid;
                }
                syms[j] = (lo < a->symbol_count && a->charmap[lo] == cp) ? uint16_t(lo) : uint16_t(VL_NO_SYMBOL);
            }
            qsort(syms, size_t(size), sizeof(uint16_t), compare_u16);
            kc->symbols[i] = syms;
            kc->keys_size[i] = size;
            kc->positions = i + 1;
        }
        return VL_OK;
    }
    // UTF-8 mode: one character per position, each of its bytes a position.
    for (int i = 0; i < q->positions; ++i) {
        if (q->keys_size[i] != 1) {
            vl_real_kc_free(kc);
            return VL_ERR_ARGUMENT;
        }
        char bytes[3];
        int n = vl_utf8_encode(q->alternatives[i][0], bytes);
        if (kc->positions + n > VL_MAX_POSITIONS) {
            vl_real_kc_free(kc);
            return VL_ERR_ARGUMENT;
        }
        for (int j = 0; j < n; ++j) {
            uint16_t *syms = static_cast<uint16_t *>(vl_calloc(sizeof(uint16_t)));
            if (!syms) {
                vl_real_kc_free(kc);
                return VL_ERR_LIMIT;
            }
            syms[0] = uint8_t(bytes[j]);
            kc->symbols[kc->positions] = syms;
            kc->keys_size[kc->positions] = 1;
            ++kc->positions;
        }
    }
    return VL_OK;
}

int vl_kc_contains(const vl_real_kc *kc, int position, int symbol) {
    if (position < 0 || position >= kc->positions) return 0;
    const uint16_t *s = kc->symbols[position];
    int lo = 0, hi = kc->keys_size[position];
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (s[mid] < symbol) lo = mid + 1;
        else hi = mid;
    }
    return lo < kc->keys_size[position] && s[lo] == symbol;
}

int vl_queue_push(vl_result_queue *q, const char *text, int entry, int key_length) {
    if (q->count >= VL_MAX_RESULTS_QUEUED) return 0;
    if (q->count == q->capacity) {
        int capacity = q->capacity ? q->capacity * 2 : 20;
        if (capacity > VL_MAX_RESULTS_QUEUED + 1) capacity = VL_MAX_RESULTS_QUEUED + 1;
        vl_queued *grown = static_cast<vl_queued *>(realloc(q->items, sizeof(vl_queued) * size_t(capacity)));
        if (!grown) return 0;
        q->items = grown;
        q->capacity = capacity;
    }
    vl_queued *r = &q->items[q->count++];
    strncpy(r->text, text, VL_TEXT_SIZE - 1);
    r->text[VL_TEXT_SIZE - 1] = '\0';
    r->entry = entry;
    r->key_length = key_length;
    return 1;
}

void vl_queue_free(vl_result_queue *q) {
    free(q->items);
    memset(q, 0, sizeof(*q));
}

}  // extern "C"
