// Page cache of a data file: 256-byte pages, at most 80 resident, kept in two
// resident lists (pages read once, pages read again) and two ghost lists of the
// numbers of pages evicted from each, every list from most to least recent.
#include "vellum/vellum_internal.h"

#include <string.h>

namespace {
struct Entry {
    int64_t page;
    uint8_t* data;  // resident lists only
    int valid;
};
struct List {
    Entry e[VL_CACHE_CAPACITY];
    int size;
};

int find(const List& l, int64_t page) {
    for (int i = 0; i < l.size; ++i)
        if (l.e[i].page == page) return i;
    return -1;
}

Entry take(List& l, int i) {
    Entry out = l.e[i];
    memmove(&l.e[i], &l.e[i + 1], sizeof(Entry) * (l.size - i - 1));
    --l.size;
    return out;
}

void push_front(List& l, Entry e) {
    memmove(&l.e[1], &l.e[0], sizeof(Entry) * l.size);
    l.e[0] = e;
    ++l.size;
}
}  // namespace

struct vl_io_cache {
    List l[4];
};

extern "C" {

vl_io_cache* vl_io_cache_get_instance(void) { return static_cast<vl_io_cache*>(vl_calloc(sizeof(vl_io_cache))); }

void vl_io_cache_free(vl_io_cache* cache) {
    if (!cache) return;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < cache->l[k].size; ++i) vl_free(cache->l[k].e[i].data);
    vl_free(cache);
}

int vl_io_cache_list(const vl_io_cache* cache, int list, int64_t* pages, int max) {
    if (!cache || list < 0 || list > 3) return 0;
    const List& l = cache->l[list];
    for (int i = 0; i < l.size && i < max; ++i) pages[i] = l.e[i].page;
    return l.size;
}

}  // extern "C"

namespace {
// Moves the least recent entry of from to the front of to, dropping its bytes;
// returns the freed buffer for reuse.
uint8_t* evict(List& from, List& to) {
    Entry e = take(from, from.size - 1);
    uint8_t* data = e.data;
    e.data = nullptr;
    e.valid = 0;
    push_front(to, e);
    return data;
}

// Makes room for one page when 80 are resident; b2_read prefers the second lists.
uint8_t* make_room(vl_io_cache* c, bool b2_read) {
    List &t1 = c->l[VL_CACHE_T1], &t2 = c->l[VL_CACHE_T2], &b1 = c->l[VL_CACHE_B1], &b2 = c->l[VL_CACHE_B2];
    if (t1.size + t2.size < VL_CACHE_CAPACITY) return nullptr;
    if (b1.size + b2.size >= VL_CACHE_CAPACITY) {
        List& first = b2_read ? b2 : b1;
        List& second = b2_read ? b1 : b2;
        if (first.size)
            take(first, first.size - 1);
        else
            take(second, second.size - 1);
    }
    if (!b2_read) return t1.size ? evict(t1, b1) : evict(t2, b2);
    return t2.size ? evict(t2, b2) : evict(t1, b1);
}
}  // namespace

const uint8_t* vl_io_cache_page(vl_io_cache* c, vl_data_source* source, int64_t page, int* valid) {
    List &t1 = c->l[VL_CACHE_T1], &t2 = c->l[VL_CACHE_T2], &b1 = c->l[VL_CACHE_B1], &b2 = c->l[VL_CACHE_B2];
    // Fast path: the most recent page of t2 stays where it is.
    if (t2.size && t2.e[0].page == page) {
        *valid = t2.e[0].valid;
        return t2.e[0].data;
    }
    int i = find(t1, page);
    if (i >= 0) {
        push_front(t2, take(t1, i));
        *valid = t2.e[0].valid;
        return t2.e[0].data;
    }
    i = find(t2, page);
    if (i >= 0) {
        push_front(t2, take(t2, i));
        *valid = t2.e[0].valid;
        return t2.e[0].data;
    }
    bool b2_read = false;
    if ((i = find(b1, page)) >= 0) {
        take(b1, i);
    } else if ((i = find(b2, page)) >= 0) {
        take(b2, i);
        b2_read = true;
    }
    uint8_t* data = make_room(c, b2_read);
    if (!data) data = static_cast<uint8_t*>(vl_calloc(VL_CACHE_PAGE_SIZE));
    if (!data) return nullptr;
    memset(data, 0, VL_CACHE_PAGE_SIZE);
    int64_t got = vl_source_read(source, data, VL_CACHE_PAGE_SIZE, page * VL_CACHE_PAGE_SIZE);
    if (got < 0) got = 0;
    Entry e{page, data, int(got)};
    push_front(b2_read ? t2 : t1, e);
    *valid = int(got);
    return data;
}
