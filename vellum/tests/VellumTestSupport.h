// Helpers for the offline data library's tests: files built by the writer and
// opened through a stream, and queries that return plain records.
#pragma once

#include "tools/datafile_writer/DataFileWriter.h"
#include "vellum/vellum.h"
#include "vellum/vellum_internal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vellum_test {

// One value of a record in a form gtest can compare: the equality covers kind, type and value, so
// a test can hold a list of expected items against Hit::items.
struct Item {
    int kind;
    int type;
    // std::to_string writes the number, so 7 is compared as "7" with no padding.
    std::string value;  // text, or the number in decimal
    bool operator==(const Item& o) const { return kind == o.kind && type == o.type && value == o.value; }
};

struct Hit {
    std::string text;
    int entry;
    std::vector<Item> items;
};

// What run() and runCallback() ask for. The defaults take up to 300 results, and a mask with its
// 32 bits set lets types 1 to 32 through.
struct Query {
    std::u16string key;
    int exact = 0;
    int fuzzy = 0;
    int max = 300;
    int id = 1;
    uint32_t mask = 0xFFFFFFFFu;
};

enum class Backing { Stream, Memory };

// A data file (and its column files) opened through read-only streams, or with
// the data file as a buffer in memory of exactly its length.
class OpenFile {
public:
    // Source 0 is the data file and source i + 1 is column i, the order in which
    // vl_open_with_options hands sources to number columns. sources_ gets its final size first,
    // because the open handle keeps pointers to its elements.
    explicit OpenFile(std::vector<uint8_t> file, std::vector<std::vector<uint8_t>> columns = {},
                      Backing backing = Backing::Stream, const vl_open_options* options = nullptr)
        : bytes_(std::move(file)), columns_(std::move(columns)) {
        sources_.resize(1 + columns_.size());
        if (backing == Backing::Memory) {
            void* buffer = vl_calloc(bytes_.size());
            // An empty vector may have a null data(), which memcpy must not be given.
            if (!bytes_.empty()) std::memcpy(buffer, bytes_.data(), bytes_.size());
            sources_[0] = vl_data_source{VL_SOURCE_MEMORY, 0, int64_t(bytes_.size()), buffer, nullptr, 0};
        } else {
            open(0, bytes_);
        }
        for (size_t i = 0; i < columns_.size(); ++i) open(i + 1, columns_[i]);
        handle = vl_open_with_options(sources_.data(), nullptr, int(sources_.size()), options, &error);
    }
    explicit OpenFile(const datafile_writer::Output& out) : OpenFile(out.file, out.columns) {}
    ~OpenFile() {
        // The handle goes first, since it reads through the sources. The byte vectors are members
        // and outlive this body, so fclose still finds the buffers of its streams.
        vl_close(handle);
        for (auto& s : sources_) {
            if (s.kind == VL_SOURCE_MEMORY)
                vl_free(s.handle);
            else if (s.handle)
                fclose(static_cast<FILE*>(s.handle));
        }
    }
    // A copy would close the same handle and streams a second time.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    vl_handle* handle = nullptr;
    vl_open_error error{};  // why the file was refused, when handle is null
    vl_data_source& source(size_t i = 0) { return sources_[i]; }

private:
    // Takes the vector by reference because the stream reads the vector's own storage: the vector
    // must not be resized or destroyed while the stream is open.
    void open(size_t i, std::vector<uint8_t>& data) {
        const bool empty = data.empty();
        if (empty) data.push_back(0);  // fmemopen needs a buffer; the length stays 0
        FILE* f = fmemopen(data.data(), data.size(), "rb");
        sources_[i] = vl_data_source{VL_SOURCE_STREAM, 0, 0, f, nullptr, 0};
        // Seeking to the end (whence 2) gives the length, and the next call rewinds to the start.
        sources_[i].length = empty ? 0 : vl_file_seek(&sources_[i], 0, 2);
        vl_file_seek(&sources_[i], 0, 0);
    }
    std::vector<uint8_t> bytes_;
    std::vector<std::vector<uint8_t>> columns_;
    std::vector<vl_data_source> sources_;
};

// Turns each character of the key into one position with a single alternative. The request points
// into q.key, so q must outlive the query; the memset leaves callback and user_data null.
inline void fillRequest(const Query& q, vl_query_request& r) {
    std::memset(&r, 0, sizeof(r));
    r.positions = int(q.key.size());
    for (size_t i = 0; i < q.key.size(); ++i) {
        r.alternatives[i] = reinterpret_cast<const uint16_t*>(&q.key[i]);
        r.keys_size[i] = 1;
    }
    r.type_mask = q.mask;
    r.max_results = q.max;
    r.exact = q.exact;
    r.fuzzy = q.fuzzy;
    r.query_id = q.id;
}

// Copies the records into plain values, then frees their items, so a result may be collected once.
inline std::vector<Hit> collect(vl_query_result& result) {
    std::vector<Hit> hits;
    for (int i = 0; i < result.count; ++i) {
        vl_result_record& r = result.records[i];
        Hit h{r.text, r.entry, {}};
        for (int k = 0; k < r.item_count; ++k) {
            const vl_result_item& it = r.items[k];
            h.items.push_back(
                {it.kind, it.type,
                 it.kind == VL_ITEM_TEXT ? std::string(it.text, size_t(it.length)) : std::to_string(it.value)});
        }
        // The strings above are copies by now; this releases the library's own items.
        vl_free_items(&r);
        hits.push_back(std::move(h));
    }
    return hits;
}

// With rc the caller judges the code; without it anything but VL_OK fails the test. After an error
// the count is 0 and the list comes back empty.
inline std::vector<Hit> run(vl_handle* h, const Query& q, int* rc = nullptr) {
    vl_query_request r;
    fillRequest(q, r);
    // At least one record, so that data() is not null when q.max is 0 or negative.
    std::vector<vl_result_record> records(size_t(q.max > 0 ? q.max : 1));
    vl_query_result result{0, records.data()};
    int code = vl_query(h, &r, &result);
    if (rc)
        *rc = code;
    else
        EXPECT_EQ(VL_OK, code);
    return collect(result);
}

// Keeps the order of the hits, for tests that compare the ranking of texts and not entries or
// items.
inline std::vector<std::string> texts(const std::vector<Hit>& hits) {
    std::vector<std::string> t;
    for (auto& h : hits) t.push_back(h.text);
    return t;
}

// Texts delivered to the callback, in order.
inline std::vector<std::string> runCallback(vl_handle* h, const Query& q, int* rc = nullptr) {
    vl_query_request r;
    fillRequest(q, r);
    std::vector<std::string> got;
    r.user_data = &got;
    // A lambda without captures converts to a plain function pointer; the list reaches it through
    // user_data.
    r.callback = [](void* user, const char* text) { static_cast<std::vector<std::string>*>(user)->push_back(text); };
    // Two records are enough whatever q.max says: with a callback set, matches are not queued, so
    // none is copied here.
    vl_result_record records[2];
    std::memset(records, 0, sizeof(records));
    vl_query_result result{0, records};
    int code = vl_query(h, &r, &result);
    if (rc)
        *rc = code;
    else
        EXPECT_EQ(VL_OK, code);
    EXPECT_EQ(0, result.count);
    return got;
}

// Widens byte by byte, which is right for ASCII alone; UTF-8 sequences are not decoded.
inline std::u16string u16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// A failed build is recorded with the writer's message but does not stop the test, which goes on
// with an empty Output.
inline datafile_writer::Output buildOrDie(const std::vector<datafile_writer::Record>& records,
                                          const datafile_writer::Options& options = {}) {
    std::string error;
    auto out = datafile_writer::build(records, options, &error);
    EXPECT_TRUE(out) << error;
    return out ? std::move(*out) : datafile_writer::Output{};
}

// Like buildOrDie, but for a file laid out by hand: a failure is recorded and an empty file
// returned.
inline std::vector<uint8_t> assembleOrDie(const datafile_writer::FileSpec& fileLayout) {
    std::string error;
    auto out = datafile_writer::assembleFile(fileLayout, &error);
    EXPECT_TRUE(out) << error;
    return out ? std::move(*out) : std::vector<uint8_t>{};
}

}  // namespace vellum_test
