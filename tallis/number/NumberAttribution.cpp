#include "tallis/number/NumberAttribution.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include "vellum/vellum.h"

namespace tallis {

namespace {

constexpr size_t kMaxKeyLength = 20;
// Largest data file held in memory whole (the generated one is about 330 KB).
constexpr int64_t kMaxInMemoryLength = int64_t(64) << 20;

struct Store {
    std::mutex mutex;
    vl_data_source* source = nullptr;
    vl_handle* handle = nullptr;
    vl_query_request request{};
    vl_result_record storage[2]{};
    vl_query_result result{};
    unsigned counter = 0;
    std::map<std::string, std::string>* current = nullptr;
    // Entry texts already merged in the running query: the library hands an
    // entry whose key equals the whole query key over twice. Kept between
    // queries so that their buffers are reused.
    std::vector<std::string> seen;
    size_t seenCount = 0;
    // Further texts of a query that matches unusually many entries.
    std::set<std::string> seenMore;
};

constexpr size_t kSeenInline = 32;

// Never destroyed: queries may still run while the process exits.
Store& store() {
    static Store* instance = new Store();
    return *instance;
}

// Runs inside vl_query, under the store's lock.
void collector(void*, const char* text) {
    Store& s = store();
    if (!s.current || !text) return;
    for (size_t i = 0; i < s.seenCount; ++i)
        if (s.seen[i] == text) return;
    if (s.seenCount < kSeenInline) {
        if (s.seenCount == s.seen.size()) s.seen.emplace_back();
        s.seen[s.seenCount++].assign(text);
    } else if (!s.seenMore.insert(text).second) {
        return;
    }
    collectAttributionItems(text, *s.current);
}

void mergeItem(std::string_view item, std::map<std::string, std::string>& items) {
    const size_t colon = item.find(':');
    if (colon == std::string_view::npos) return;
    size_t start = item.find_first_not_of('+');
    if (start == std::string_view::npos) start = 0;
    const std::string_view value = item.substr(colon + 1);
    auto [it, inserted] = items.try_emplace(std::string(item.substr(start, colon - start)), value);
    if (inserted) return;
    if (start > 0)
        it->second.append(value);
    else
        it->second.assign(value);
}

}  // namespace

void collectAttributionItems(const char* entryText, std::map<std::string, std::string>& items) {
    if (!entryText) return;
    // Every "#" or ";" ends an item (also an empty one); the last item counts
    // only when it is not empty; the first item is the key.
    bool first = true;
    const char* begin = entryText;
    for (const char* p = entryText;; ++p) {
        const bool end = *p == '\0';
        if (end || *p == '#' || *p == ';') {
            if (!end || p != begin) {
                if (!first) mergeItem(std::string_view(begin, static_cast<size_t>(p - begin)), items);
                first = false;
            }
            if (end) break;
            begin = p + 1;
        }
    }
}

vl_handle* openAttributionData(FILE* file) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (s.handle) return s.handle;
    if (!file) return nullptr;
    auto* source = static_cast<vl_data_source*>(vl_calloc(sizeof(vl_data_source)));
    if (!source) return nullptr;
    source->kind = VL_SOURCE_STREAM;
    source->handle = file;
    const int64_t length = vl_file_seek(source, 0, 2);
    vl_file_seek(source, 0, 0);
    source->length = length < 0 ? 0 : length;
    // The data is read whole into memory once: queries then read their bit
    // fields in place instead of seeking the stream on every page miss. A file
    // too large for that is read through the library's page cache.
    void* buffer = nullptr;
    if (length > 0 && length <= kMaxInMemoryLength) {
        buffer = vl_calloc(static_cast<size_t>(length));
        if (buffer && std::fread(buffer, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length)) {
            source->kind = VL_SOURCE_MEMORY;
            source->handle = buffer;
        } else {
            vl_free(buffer);
            buffer = nullptr;
            vl_file_seek(source, 0, 0);
        }
    }
    s.handle = length > 0 ? vl_open(source, 1) : nullptr;
    if (!s.handle) {
        vl_free(buffer);
        vl_free(source);
        return nullptr;
    }
    s.source = source;
    return s.handle;
}

void closeAttributionData() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (!s.handle) return;
    vl_close(s.handle);
    s.handle = nullptr;
    if (s.source->kind == VL_SOURCE_MEMORY) vl_free(s.source->handle);
    vl_free(s.source);
    s.source = nullptr;
}

bool isAttributionDataOpen() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.handle != nullptr;
}

bool queryNumberAttribution(const std::string& number, AttrResult& result) {
    const size_t n = std::min(number.size(), kMaxKeyLength);
    uint16_t key[kMaxKeyLength];
    for (size_t i = 0; i < n; ++i) {
        // Widened with its sign, as the data's key characters are compared.
        key[i] = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(number[i])));
    }
    result.items.clear();

    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (!s.handle) return false;
    // The library reads only the first n positions of the request.
    std::memset(s.storage, 0, sizeof(s.storage));
    s.request.positions = static_cast<int>(n);
    s.request.type_mask = 0;
    for (size_t i = 0; i < n; ++i) {
        s.request.alternatives[i] = &key[i];
        s.request.keys_size[i] = 1;
    }
    s.request.max_results = 2;
    s.request.exact = 1;
    s.request.fuzzy = 0;
    s.request.query_id = static_cast<int>(s.counter++ & 0x7fffffffu);
    s.request.callback = collector;
    s.request.user_data = nullptr;
    s.result.count = 0;
    s.result.records = s.storage;
    s.current = &result.items;
    s.seenCount = 0;
    vl_query(s.handle, &s.request, &s.result);
    for (auto& record : s.storage) vl_free_items(&record);
    s.current = nullptr;
    s.seenCount = 0;
    s.seenMore.clear();
    return !result.items.empty();
}

}  // namespace tallis
