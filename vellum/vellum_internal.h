/* Internal records of the offline data library, shared by its units. */
#ifndef VELLUM_VELLUM_INTERNAL_H
#define VELLUM_VELLUM_INTERNAL_H

#include "vellum/vellum.h"

#ifdef __cplusplus
extern "C" {
#endif

/* --- Internals of the library that its tests reach; not part of vellum.h. --- */

/* Integer vector. */
typedef struct vl_intvector {
    int now;
    int capacity;
    int* items;
} vl_intvector;
vl_intvector* vl_intvector_new(void);
int vl_intvector_push(vl_intvector* v, int value);
/* Returns 0 and stores items[index] in *out, or VL_ERR_ARGUMENT when index is out of range. */
int vl_intvector_get(const vl_intvector* v, int index, int* out);
void vl_intvector_free(vl_intvector* v);

/* The list of dictionary entry numbers of an entry, or NULL when the file has
 * no value lists, the entry does not exist or the lists are malformed. */
vl_intvector* vl_get_map_table(vl_handle* handle, int entry);

/* I/O layer. */
typedef struct vl_io vl_io;
typedef struct vl_io_cache vl_io_cache;

/* An I/O object over a source at a base byte offset; cached applies to kind 1.
 * NULL for an unknown kind. */
vl_io* vl_io_init(vl_data_source* source, int64_t base, int cached);
/* Kind 2 writes its buffer back to its path. */
void vl_io_deinit(vl_io* io);
int vl_io_read_bytes(vl_io* io, void* dst, int64_t length, int64_t position);
int vl_io_write_bytes(vl_io* io, const void* src, int64_t length, int64_t position);
/* Reads a field of up to 25 bits (cached) or 32 bits (uncached, memory).
 * A field outside the source reads as 0 and marks the object failed. */
uint32_t vl_io_read_bits(vl_io* io, int64_t bit_position, int width);
int vl_io_write_bits(vl_io* io, int64_t bit_position, int width, uint32_t value);
/* Non-zero once a read fell outside the source; vl_io_clear_failed resets it. */
int vl_io_failed(const vl_io* io);
void vl_io_clear_failed(vl_io* io);
vl_io_cache* vl_io_get_cache(vl_io* io);

int vl_io_file_write_bits(vl_data_source* source, int64_t bit_position, int width, uint32_t value);
int vl_io_array_write_bits(vl_data_source* source, int64_t bit_position, int width, uint32_t value);

/* Page cache: 256-byte pages, at most 80 resident. */
enum { VL_CACHE_PAGE_SIZE = 256, VL_CACHE_CAPACITY = 80 };
enum { VL_CACHE_T1 = 0, VL_CACHE_T2 = 1, VL_CACHE_B1 = 2, VL_CACHE_B2 = 3 };
vl_io_cache* vl_io_cache_get_instance(void);
void vl_io_cache_free(vl_io_cache* cache);
/* Copies up to max page numbers of one list, most recent first; returns the list's size. */
int vl_io_cache_list(const vl_io_cache* cache, int list, int64_t* pages, int max);

/* --- Records shared by the library's units. --- */

enum { VL_PARAM_WORDS = 1555, VL_CHARMAP_SIZE = 256, VL_SEPARATOR = 35 };
enum { VL_RETSTACK_SIZE = 16, VL_MAX_SAVED = 8, VL_MAX_PATH = 255 };
/* Marks a key character that is not in the character map. */
enum { VL_NO_SYMBOL = 0xFFFF };

/* Parameter words used by the reader. */
enum {
    VL_P_SKIP_WIDTH = 2,
    VL_P_JUMP_WIDTH = 3,
    VL_P_LABEL_WIDTH = 7,
    VL_P_FIRST_JUMP = 8,
    VL_P_JUMP_COUNT = 9,
    VL_P_FIRST_RECORD = 10,
    VL_P_COUNT_WIDTH = 11,
    VL_P_CLASS1 = 12,
    VL_P_CLASS5_END = 17,
    VL_P_TABLES = 18,
    VL_P_BOUNDARY_COUNT = 1554
};

struct vl_io {
    vl_data_source* source;
    vl_io_cache* cache;
    int64_t base;
    int failed;
};

/* vl_io_read_bits for the fields of the automata (at most 25 bits): a buffer in
 * memory is read in place here; anything else, and a field within four bytes of
 * the buffer's end, goes through vl_io_read_bits with its checks. */
static inline uint32_t vl_io_read_field(vl_io* io, int64_t bit_position, int width) {
    const vl_data_source* s = io->source;
    if (s->kind == VL_SOURCE_MEMORY && s->handle && (unsigned)width <= 25u && bit_position >= 0 &&
        (bit_position >> 3) <= s->length - io->base - 4) {
        const uint8_t* p = (const uint8_t*)s->handle + io->base + (bit_position >> 3);
        uint32_t v = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
        return (v >> (bit_position & 7)) & ((UINT32_C(1) << width) - 1);
    }
    return vl_io_read_bits(io, bit_position, width);
}

/* Reads from a source at an absolute byte position; returns the bytes read. */
int64_t vl_source_read(vl_data_source* source, void* dst, int64_t length, int64_t position);
/* The bytes of a page through the cache; *valid is how many of them the source holds. NULL on failure. */
const uint8_t* vl_io_cache_page(vl_io_cache* cache, vl_data_source* source, int64_t page, int* valid);

/* A node label decoded ahead (see vl_automaton). */
enum { VL_LABEL_TERMINAL = 1, VL_LABEL_LEAF = 2, VL_LABEL_RECORD = 4, VL_LABEL_BAD = 8 };
typedef struct vl_label_info {
    uint32_t skip, count;
    uint16_t symbol;
    uint8_t flags;
} vl_label_info;

typedef struct vl_jump_info {
    uint32_t target, run;
} vl_jump_info;

/* The default of vl_open_options.decoded_table_max. */
enum { VL_DECODED_TABLE_MAX_DEFAULT = 65536 };

/* A bit-packed automaton (the primary one or the value dictionary). */
typedef struct vl_automaton {
    vl_io* io;
    uint32_t params[VL_PARAM_WORDS];
    uint32_t* bounds; /* the first N run-length boundaries */
    int64_t bound_count;
    int symbol_count; /* K */
    uint16_t charmap[VL_CHARMAP_SIZE];
    int64_t records_bit, jumps_bit, labels_bit;
    int64_t node_count;
    int skip_width, count_width, jump_width, label_width;
    vl_label_info* label_info; /* labels below label_info_count, or NULL */
    int64_t label_info_count;
    vl_jump_info* jump_info; /* jump indexes below jump_info_count, or NULL */
    int64_t jump_info_count;
} vl_automaton;

/* A node of an automaton, decoded from its label. */
typedef struct vl_node {
    int64_t id;
    int symbol;
    int terminal, leaf, has_record;
    int64_t skip, count;
} vl_node;

typedef struct vl_ret_entry {
    int64_t node;
    int64_t count;
} vl_ret_entry;

typedef struct vl_retstack {
    vl_ret_entry e[VL_RETSTACK_SIZE];
    int top; /* number of entries */
} vl_retstack;

/* A position in a chain of nodes: the stream position, the nodes of the run
 * being replayed that are still to come (0: none) and the return stack. */
typedef struct vl_cursor {
    int64_t x;
    int64_t c;
    vl_retstack rs;
} vl_cursor;

/* Copies a cursor with only the live entries of its return stack. */
static inline void vl_cursor_copy(vl_cursor* dst, const vl_cursor* src) {
    dst->x = src->x;
    dst->c = src->c;
    int top = src->rs.top < 0 ? 0 : src->rs.top > VL_RETSTACK_SIZE ? VL_RETSTACK_SIZE : src->rs.top;
    dst->rs.top = src->rs.top;
    for (int i = 0; i < top; ++i) dst->rs.e[i] = src->rs.e[i];
}

/* A cursor on the root with an empty return stack. */
static inline void vl_cursor_root(vl_cursor* cur) {
    cur->x = 0;
    cur->c = 0;
    cur->rs.top = 0;
}

/* The node reads one call may make over automaton a (bound by its size). */
int64_t vl_walk_budget(const struct vl_automaton* a);

/* Shared by every walk of one call: failure and the work budget. */
typedef struct vl_walk {
    const vl_automaton* a;
    int error;
    int64_t budget;
} vl_walk;

/* Loads an automaton; labels and jumps are decoded ahead when there are at most
 * decoded_table_max of each (0 or less: never). */
int vl_automaton_load(vl_automaton* a, vl_io* io, int64_t byte_offset, int decoded_table_max);
void vl_automaton_free(vl_automaton* a);
int vl_node_at(vl_walk* w, int64_t x, uint32_t* label);
/* Applies jumps at cur until it stands on a node; fills *n. 0 on failure. */
int vl_cursor_resolve(vl_walk* w, vl_cursor* cur, vl_node* n);
/* The cursor of the first child of the resolved node n at cur. 0 when none or on failure. */
int vl_cursor_enter(vl_walk* w, const vl_cursor* cur, const vl_node* n, vl_cursor* child);
/* Moves to the next sibling of the resolved node n. 0 when none or on failure. */
int vl_cursor_next(vl_walk* w, vl_cursor* cur, const vl_node* n);
/* The symbols of dictionary entry rank into syms; returns its length or -1. */
int vl_string_by_rank(vl_walk* w, int64_t rank, uint8_t* syms, int max);
/* Turns symbols into UTF-8 (at most max - 1 bytes, cut at a character border,
 * terminated); returns the byte length or -1 for a symbol outside the map. */
int vl_symbols_to_utf8(const vl_automaton* a, const uint8_t* syms, int count, char* out, int max);
void vl_walk_fail(vl_walk* w, int code);

/* Value lists. */
typedef struct vl_value_lists {
    int64_t start_bit; /* bit position of the section */
    int64_t block_count;
    int value_width; /* b */
    int64_t bias;
    int64_t symbol_count;
    int min_len, max_len;
    uint32_t* limits;  /* max_len + 1 */
    uint32_t* indexes; /* max_len + 1 */
    uint32_t* symbols; /* symbol_count */
    int64_t offsets_bit, data_bit;
} vl_value_lists;

int vl_value_lists_load(vl_value_lists* v, vl_io* io, int64_t byte_offset);
void vl_value_lists_free(vl_value_lists* v);
/* Fills out with the entry's dictionary entry numbers; VL_OK or an error. */
int vl_value_lists_read(const vl_value_lists* v, vl_io* io, int64_t entry, vl_intvector* out);

/* A queued result. */
typedef struct vl_queued {
    char text[VL_TEXT_SIZE];
    int entry;
    int key_length; /* symbols before the first separator */
} vl_queued;

typedef struct vl_result_queue {
    vl_queued* items;
    int count, capacity;
} vl_result_queue;

typedef struct vl_saved_state {
    uint8_t path[VL_MAX_PATH + 1];
    int plen, depth;
    vl_cursor cur;
    int64_t entry;
    int edited, swap_pos;
} vl_saved_state;

/* The key converted to sorted symbol lists. */
typedef struct vl_real_kc {
    int positions;
    uint16_t* symbols[VL_MAX_POSITIONS]; /* into storage */
    int keys_size[VL_MAX_POSITIONS];
    uint16_t* storage; /* every position's symbols; kept for the next key */
    int storage_capacity;
} vl_real_kc;

typedef struct vl_query_slot {
    int in_use;
    int query_id;
    int started;  /* a first round has run */
    int finished; /* no round can add results any more */
    vl_real_kc kc;
    int report_depth, depth_limit;
    int limit_lifted;
    int fuzzy;
    int resumable;
    vl_saved_state saved[VL_MAX_SAVED];
    int saved_count, save_attempts;
    uint8_t path[VL_MAX_PATH + 1];
    vl_result_queue queue;
    void* user_data;
    vl_result_callback callback;
} vl_query_slot;

enum { VL_SLOTS = 6 };

typedef struct vl_keyset_entry {
    char kind[4];
    int type;
} vl_keyset_entry;

typedef struct vl_column {
    vl_io* io;
    int type;
    int64_t base;
} vl_column;

struct vl_handle {
    vl_io* io;
    int keyset_count;
    vl_keyset_entry* keyset;
    char name[81];
    vl_automaton primary;
    int has_dictionary;
    vl_automaton dictionary;
    vl_value_lists lists;
    int column_count;
    vl_column* columns;
    int separator; /* the symbol of "#", or -1 */
    vl_query_slot* slots[VL_SLOTS];
    int64_t last_query_reads; /* node reads of the latest vl_query */
};

/* query_manager */
/* Converts the query's key into kc, reusing kc's storage (kc starts zeroed or
 * holds an earlier key). On failure kc holds no positions. */
int vl_convert_charset_map(const vl_automaton* a, const vl_query_request* q, vl_real_kc* kc);
void vl_real_kc_free(vl_real_kc* kc);
/* Whether position accepts symbol (binary search of its sorted symbols). */
static inline int vl_kc_contains(const vl_real_kc* kc, int position, int symbol) {
    if (position < 0 || position >= kc->positions) return 0;
    const uint16_t* s = kc->symbols[position];
    int lo = 0, hi = kc->keys_size[position];
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (s[mid] < symbol)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < kc->keys_size[position] && s[lo] == symbol;
}
/* Returns 0 when the queue is full and the result was dropped. */
int vl_queue_push(vl_result_queue* q, const char* text, int entry, int key_length);
void vl_queue_free(vl_result_queue* q);

/* UTF-8 of one code point into out (room for 3); returns the length. */
int vl_utf8_encode(uint32_t cp, char* out);

#ifdef __cplusplus
}
#endif

#endif
