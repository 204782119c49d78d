/* Offline data library: key queries over read-only data files.
 *
 * A data file holds strings "key#value" in a counting prefix automaton with
 * bit-packed nodes, optionally with typed values (a value dictionary plus
 * block-coded value lists, or 3-bit number columns in companion files).
 * The library never trusts the file: a truncated, corrupted or hostile file
 * makes vl_open return NULL or vl_query return a negative error code.
 *
 * A handle has no locks: use it from one thread at a time. */
#ifndef VELLUM_VELLUM_H
#define VELLUM_VELLUM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Descriptor kinds. */
enum { VL_SOURCE_STREAM = 1, VL_SOURCE_MEMORY = 2 };

/* Return codes of vl_query and the I/O functions. */
enum {
    VL_OK = 0,
    VL_ERR_ARGUMENT = -1,  /* the query or call itself is invalid */
    VL_ERR_MALFORMED = -2, /* the file is truncated or corrupted */
    VL_ERR_LIMIT = -3      /* the query needed more work than one call may take */
};

enum { VL_MAX_POSITIONS = 256, VL_TEXT_SIZE = 256, VL_MAX_RESULTS_QUEUED = 639 };

/* One per file, filled and kept alive by the caller while a handle is open.
 * Kind 1: handle is a FILE* and length its size in bytes; the library never
 * closes it. Kind 2: handle is a buffer from vl_calloc (or malloc) of length
 * bytes; writes may grow it (handle and length are updated) and write the whole
 * buffer back to path (opened with open_flags | O_WRONLY), when path is set. */
typedef struct vl_data_source {
    int kind;
    int reserved;
    int64_t length;
    void *handle;
    const char *path;
    int open_flags;
} vl_data_source;

typedef void (*vl_result_callback)(void *user_data, const char *text);

/* A query. Position i accepts the keys_size[i] characters (UTF-16 code units)
 * at alternatives[i]. */
typedef struct vl_query_request {
    int positions;
    const uint16_t *alternatives[VL_MAX_POSITIONS];
    uint8_t keys_size[VL_MAX_POSITIONS];
    uint32_t type_mask; /* bit (t - 1) asks for typed values of type t */
    int max_results;    /* the result array holds at least this many records */
    int exact;          /* only strings whose key part equals the key */
    int fuzzy;          /* allow one edit in the first round */
    int query_id;       /* the id of the live query continues it */
    void *user_data;
    vl_result_callback callback; /* when set, results go here instead of the queue */
} vl_query_request;

enum { VL_ITEM_NUMBER = 0, VL_ITEM_TEXT = 1 };

typedef struct vl_result_item {
    int kind;     /* VL_ITEM_NUMBER (3-bit column value) or VL_ITEM_TEXT */
    int type;     /* 1 to 32 */
    int64_t value;
    char *text;   /* VL_ITEM_TEXT: terminated, from vl_calloc */
    int length;
} vl_result_item;

typedef struct vl_result_record {
    char text[VL_TEXT_SIZE]; /* the stored string in UTF-8, terminated */
    int entry;               /* its entry number */
    int item_count;
    vl_result_item *items;   /* from vl_calloc; the caller frees with vl_free_items */
} vl_result_record;

typedef struct vl_query_result {
    int count;
    vl_result_record *records;
} vl_query_result;

typedef struct vl_handle vl_handle;

/* Opens a data file. sources[0] is the data file, sources[1..] one per
 * number column of the file; offsets are base byte offsets in the same order.
 * Returns NULL when the file is malformed or the sources do not fit it. */
vl_handle *vl_open_with_offsets(vl_data_source *sources, const int64_t *offsets, int source_count);
/* vl_open_with_offsets with base offsets 0. */
vl_handle *vl_open(vl_data_source *sources, int source_count);
/* Runs or continues a query. Returns VL_OK and sets result->count, or a
 * negative code with result->count 0 (the live query is then dropped). */
int vl_query(vl_handle *handle, const vl_query_request *query, vl_query_result *result);
/* Frees the handle; the caller's streams stay open. Returns 0. */
int vl_close(vl_handle *handle);

void *vl_calloc(size_t size);
void vl_free(void *block);
/* Frees a record's items and clears its item count. */
void vl_free_items(vl_result_record *record);
/* Seeks a kind-1 source's stream (whence 0, 1, 2); returns the new position or -1. */
int64_t vl_file_seek(vl_data_source *source, int64_t offset, int whence);

/* Integer vector. */
typedef struct vl_intvector {
    int now;
    int capacity;
    int *items;
} vl_intvector;
vl_intvector *vl_intvector_new(void);
int vl_intvector_push(vl_intvector *v, int value);
/* Returns 0 and stores items[index] in *out, or VL_ERR_ARGUMENT when index is out of range. */
int vl_intvector_get(const vl_intvector *v, int index, int *out);
void vl_intvector_free(vl_intvector *v);

/* The list of dictionary entry numbers of an entry, or NULL when the file has
 * no value lists, the entry does not exist or the lists are malformed. */
vl_intvector *vl_get_map_table(vl_handle *handle, int entry);

/* I/O layer. */
typedef struct vl_io vl_io;
typedef struct vl_io_cache vl_io_cache;

/* An I/O object over a source at a base byte offset; cached applies to kind 1.
 * NULL for an unknown kind. */
vl_io *vl_io_init(vl_data_source *source, int64_t base, int cached);
/* Kind 2 writes its buffer back to its path. */
void vl_io_deinit(vl_io *io);
int vl_io_read_bytes(vl_io *io, void *dst, int64_t length, int64_t position);
int vl_io_write_bytes(vl_io *io, const void *src, int64_t length, int64_t position);
/* Reads a field of up to 25 bits (cached) or 32 bits (uncached, memory).
 * A field outside the source reads as 0 and marks the object failed. */
uint32_t vl_io_read_bits(vl_io *io, int64_t bit_position, int width);
int vl_io_write_bits(vl_io *io, int64_t bit_position, int width, uint32_t value);
/* Non-zero once a read fell outside the source; vl_io_clear_failed resets it. */
int vl_io_failed(const vl_io *io);
void vl_io_clear_failed(vl_io *io);
vl_io_cache *vl_io_get_cache(vl_io *io);

int vl_io_file_write_bits(vl_data_source *source, int64_t bit_position, int width, uint32_t value);
int vl_io_array_write_bits(vl_data_source *source, int64_t bit_position, int width, uint32_t value);

/* Page cache: 256-byte pages, at most 80 resident. */
enum { VL_CACHE_PAGE_SIZE = 256, VL_CACHE_CAPACITY = 80 };
enum { VL_CACHE_T1 = 0, VL_CACHE_T2 = 1, VL_CACHE_B1 = 2, VL_CACHE_B2 = 3 };
vl_io_cache *vl_io_cache_get_instance(void);
void vl_io_cache_free(vl_io_cache *cache);
/* Copies up to max page numbers of one list, most recent first; returns the list's size. */
int vl_io_cache_list(const vl_io_cache *cache, int list, int64_t *pages, int max);

#ifdef __cplusplus
}
#endif

#endif
