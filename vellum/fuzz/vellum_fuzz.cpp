// Fuzz entry point: opens the input as a data file (through a stream, so the page
// cache is used) and runs exact, prefix, callback and fuzzy queries over it.
#include "vellum/vellum.h"

#include <stdio.h>
#include <string.h>

namespace {
void ignore(void*, const char* text) { (void)strlen(text); }

void run(vl_handle* h, const char16_t* key, int exact, int fuzzy, bool callback, uint32_t mask, int id) {
    vl_query_request q;
    memset(&q, 0, sizeof(q));
    int n = 0;
    while (key[n]) ++n;
    q.positions = n;
    for (int i = 0; i < n; ++i) {
        q.alternatives[i] = reinterpret_cast<const uint16_t*>(&key[i]);
        q.keys_size[i] = 1;
    }
    q.type_mask = mask;
    q.max_results = 5;
    q.exact = exact;
    q.fuzzy = fuzzy;
    q.query_id = id;
    if (callback) q.callback = ignore;
    vl_result_record records[5];
    memset(records, 0, sizeof(records));
    vl_query_result result{0, records};
    for (int round = 0; round < 2; ++round) {
        if (vl_query(h, &q, &result) != VL_OK) break;
        for (int i = 0; i < result.count; ++i) vl_free_items(&records[i]);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f) return 0;
    vl_data_source source{VL_SOURCE_STREAM, 0, int64_t(size), f, nullptr, 0};
    vl_handle* h = vl_open(&source, 1);
    if (h) {
        run(h, u"138", 1, 0, true, 0, 1);
        run(h, u"1", 0, 0, false, 0xFFFFFFFFu, 2);
        run(h, u"13800", 0, 1, false, 31, 3);
        run(h, u"ab", 1, 0, false, 31, 4);
        vl_close(h);
    }
    fclose(f);
    return 0;
}
