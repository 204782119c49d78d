/* Offline data library: key queries over read-only data files.
 *
 * A data file holds strings "key#value" in a counting prefix automaton with
 * bit-packed nodes, optionally with typed values (a value dictionary plus
 * block-coded value lists, or 3-bit number columns in companion files).
 * The library never trusts the file: a truncated, corrupted or hostile file
 * makes vl_open return NULL (vl_open_with_options says which check refused
 * it, and where) or vl_query return a negative error code.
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
    void* handle;
    const char* path;
    int open_flags;
} vl_data_source;

typedef void (*vl_result_callback)(void* user_data, const char* text);

/* A query. Position i accepts the keys_size[i] characters (UTF-16 code units)
 * at alternatives[i]. */
typedef struct vl_query_request {
    int positions;
    const uint16_t* alternatives[VL_MAX_POSITIONS];
    uint8_t keys_size[VL_MAX_POSITIONS];
    uint32_t type_mask; /* bit (t - 1) asks for typed values of type t */
    int max_results;    /* the result array holds at least this many records */
    int exact;          /* only strings whose key part equals the key */
    int fuzzy;          /* allow one edit in the first round */
    int query_id;       /* the id of the live query continues it */
    void* user_data;
    vl_result_callback callback; /* when set, results go here instead of the queue */
} vl_query_request;

enum { VL_ITEM_NUMBER = 0, VL_ITEM_TEXT = 1 };

typedef struct vl_result_item {
    int kind; /* VL_ITEM_NUMBER (3-bit column value) or VL_ITEM_TEXT */
    int type; /* 1 to 32 */
    int64_t value;
    char* text; /* VL_ITEM_TEXT: terminated, from vl_calloc */
    int length;
} vl_result_item;

typedef struct vl_result_record {
    char text[VL_TEXT_SIZE]; /* the stored string in UTF-8, terminated */
    int entry;               /* its entry number */
    int item_count;
    vl_result_item* items; /* from vl_calloc; the caller frees with vl_free_items */
} vl_result_record;

typedef struct vl_query_result {
    int count;
    vl_result_record* records;
} vl_query_result;

typedef struct vl_handle vl_handle;

/* Opens a data file. sources[0] is the data file, sources[1..] one per
 * number column of the file; offsets are base byte offsets in the same order.
 * Returns NULL when the file is malformed or the sources do not fit it. */
vl_handle* vl_open_with_offsets(vl_data_source* sources, const int64_t* offsets, int source_count);
/* vl_open_with_offsets with base offsets 0. */
vl_handle* vl_open(vl_data_source* sources, int source_count);
/* Runs or continues a query. Returns VL_OK and sets result->count, or a
 * negative code with result->count 0 (the live query is then dropped). */
int vl_query(vl_handle* handle, const vl_query_request* query, vl_query_result* result);
/* How many leading characters of the key (UTF-16 code units) some stored string
 * begins with: 0 to length. Negative on a malformed file, or for a file whose
 * strings are stored as UTF-8 bytes. */
int vl_prefix_length(vl_handle* handle, const uint16_t* key, int length);
/* Frees the handle; the caller's streams stay open. Returns 0. */
int vl_close(vl_handle* handle);

void* vl_calloc(size_t size);
void vl_free(void* block);
/* Frees a record's items and clears its item count. */
void vl_free_items(vl_result_record* record);
/* Seeks a kind-1 source's stream (whence 0, 1, 2); returns the new position or -1. */
int64_t vl_file_seek(vl_data_source* source, int64_t offset, int whence);

/* Options of vl_open_with_options; zero-filled means the defaults. */
typedef struct vl_open_options {
    /* Automata with at most this many node labels (and jump targets) have them
     * decoded once at open instead of at every node visited: 0 means the default
     * (65536), a negative value never. */
    int decoded_table_max;
} vl_open_options;

/* The checks that can refuse a file at open. */
enum {
    VL_CHECK_NONE = 0,
    VL_CHECK_ARGUMENTS = 1,   /* no sources, or an unknown source kind */
    VL_CHECK_HEADER = 2,      /* the fixed header cannot be read */
    VL_CHECK_KEY_SET = 3,     /* the key-set count or an entry's type is out of range */
    VL_CHECK_NAME = 4,        /* the key-set name is over 80 bytes or cut off */
    VL_CHECK_PRIMARY = 5,     /* the primary automaton's parameters or tables */
    VL_CHECK_DICTIONARY = 6,  /* the value dictionary's position or automaton */
    VL_CHECK_VALUE_LISTS = 7, /* the value lists */
    VL_CHECK_COLUMNS = 8,     /* fewer column sources than number columns, or a bad column offset */
    VL_CHECK_READ = 9,        /* a read fell outside the file */
    VL_CHECK_MEMORY = 10      /* memory ran out */
};

/* Why vl_open_with_options refused a file: the check, the byte offset in the data
 * file (or the source index for VL_CHECK_COLUMNS) where it looked, and a short
 * static text naming the check. */
typedef struct vl_open_error {
    int check;
    int64_t offset;
    const char* message;
} vl_open_error;

/* vl_open_with_offsets with options (NULL: the defaults); when the file is refused
 * and error is set, *error says why. */
vl_handle* vl_open_with_options(vl_data_source* sources, const int64_t* offsets, int source_count,
                                const vl_open_options* options, vl_open_error* error);

#ifdef __cplusplus
}
#endif

#endif
