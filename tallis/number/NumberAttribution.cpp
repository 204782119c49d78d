#include "tallis/number/NumberAttribution.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <set>
#include <string_view>
#include <vector>

#include "platform/base/Mutex.h"
#include "vellum/vellum.h"

namespace tallis {

namespace {

constexpr size_t kMaxKeyLength = 20;
// Largest data file held in memory whole (the generated one is about 470 KB).
constexpr int64_t kMaxInMemoryLength = int64_t(64) << 20;

// The whole data as a trie in memory (see buildAttributionIndex): a query
// walks the number's characters and merges the entries of every node on the
// way, as the library's prefix query does, without decoding bit-packed nodes.
struct AttrIndex {
    struct Node {
        uint32_t firstChild = 0;   // 0: none (the root is never a child)
        uint32_t nextSibling = 0;  // 0: none
        uint32_t firstEntry = 0;   // index into entries
        uint16_t entryCount = 0;
        char symbol = 0;
    };
    std::vector<Node> nodes;        // nodes[0] is the root (the empty key)
    std::vector<uint32_t> entries;  // offsets into texts, node by node
    std::string texts;              // "#items" texts, each ended by a NUL, each stored once
};

// The items of the running query, in order of first appearance; entries keep
// their capacity between queries, so a query allocates nothing once warm. count
// entries are in use.
struct FlatItems {
    std::vector<std::pair<std::string, std::string>> entries;
    size_t count = 0;
};

struct Store {
    platform::Mutex mutex;
    // Raised by every open and close: an index built meanwhile is dropped.
    unsigned generation GUARDED_BY(mutex) = 0;
    std::unique_ptr<const AttrIndex> index GUARDED_BY(mutex);
    vl_data_source* source GUARDED_BY(mutex) = nullptr;
    vl_handle* handle GUARDED_BY(mutex) = nullptr;
    vl_query_request request GUARDED_BY(mutex){};
    vl_result_record storage[2] GUARDED_BY(mutex){};
    vl_query_result result GUARDED_BY(mutex){};
    unsigned counter GUARDED_BY(mutex) = 0;
    bool running GUARDED_BY(mutex) = false;
    FlatItems flat GUARDED_BY(mutex);
    // Entry texts already merged in the running query: the library hands an
    // entry whose key equals the whole query key over twice. Kept between
    // queries so that their buffers are reused.
    std::vector<std::string> seen GUARDED_BY(mutex);
    size_t seenCount GUARDED_BY(mutex) = 0;
    // Further texts of a query that matches unusually many entries.
    std::set<std::string> seenMore GUARDED_BY(mutex);
    // Runs the index builds that openings hand over (setAttributionIndexScheduler).
    AttributionIndexScheduler scheduler GUARDED_BY(mutex);
};

constexpr size_t kSeenInline = 32;

// Never destroyed: queries may still run while the process exits.
Store& store() {
    static Store* instance = new Store();
    return *instance;
}

// Merges one item into the running query's flat list: replaces the value of
// an item of that name, or appends to it when the name begins with "+".
void mergeFlat(FlatItems& flat, std::string_view item) {
    const size_t colon = item.find(':');
    if (colon == std::string_view::npos) return;
    size_t start = item.find_first_not_of('+');
    if (start == std::string_view::npos) start = 0;
    const std::string_view name = item.substr(start, colon - start);
    const std::string_view value = item.substr(colon + 1);
    for (size_t i = 0; i < flat.count; ++i) {
        if (flat.entries[i].first == name) {
            if (start > 0)
                flat.entries[i].second.append(value);
            else
                flat.entries[i].second.assign(value);
            return;
        }
    }
    if (flat.count == flat.entries.size()) flat.entries.emplace_back();
    auto& slot = flat.entries[flat.count++];
    slot.first.assign(name);
    slot.second.assign(value);
}

// Every "#" or ";" ends an item (also an empty one); the last item counts only
// when it is not empty; the first item is the key.
template <typename Merge>
void forEachItem(const char* entryText, Merge&& merge) {
    bool first = true;
    const char* begin = entryText;
    for (const char* p = entryText;; ++p) {
        const bool end = *p == '\0';
        if (end || *p == '#' || *p == ';') {
            if (!end || p != begin) {
                if (!first) merge(std::string_view(begin, static_cast<size_t>(p - begin)));
                first = false;
            }
            if (end) break;
            begin = p + 1;
        }
    }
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

// Runs inside vl_query, under the store's lock (taken by runQuery's caller, out
// of the analysis' sight through the C callback).
void collector(void*, const char* text) NO_THREAD_SAFETY_ANALYSIS {
    Store& s = store();
    if (!s.running || !text) return;
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < s.seenCount; ++i)
        if (s.seen[i].size() == length && std::memcmp(s.seen[i].data(), text, length) == 0) return;
    if (s.seenCount < kSeenInline) {
        if (s.seenCount == s.seen.size()) s.seen.emplace_back();
        s.seen[s.seenCount++].assign(text, length);
    } else if (!s.seenMore.insert(text).second) {
        return;
    }
    FlatItems* flat = &s.flat;
    forEachItem(text, [flat](std::string_view item) { mergeFlat(*flat, item); });
}

}  // namespace

void collectAttributionItems(const char* entryText, std::map<std::string, std::string>& items) {
    if (!entryText) return;
    forEachItem(entryText, [&items](std::string_view item) { mergeItem(item, items); });
}

namespace {

// Hands an index build to the scheduler; called without the store's lock (the
// scheduler may run the build at once, on the calling thread).
void scheduleIndexBuild(const AttributionIndexScheduler& scheduler) {
    if (scheduler) scheduler([] { buildAttributionIndex(); });
}

vl_handle* openData(Store& s, FILE* file, AttributionIndexScheduler& scheduler) REQUIRES(s.mutex);

}  // namespace

vl_handle* openAttributionData(FILE* file) {
    Store& s = store();
    AttributionIndexScheduler scheduler;
    vl_handle* handle;
    {
        platform::MutexLock lock(s.mutex);
        handle = openData(s, file, scheduler);
    }
    scheduleIndexBuild(scheduler);
    return handle;
}

void setAttributionIndexScheduler(AttributionIndexScheduler scheduler) {
    Store& s = store();
    AttributionIndexScheduler now;
    {
        platform::MutexLock lock(s.mutex);
        s.scheduler = std::move(scheduler);
        if (s.handle && !s.index) now = s.scheduler;
    }
    scheduleIndexBuild(now);
}

namespace {

// Opens the data; a fresh opening copies the scheduler into `scheduler` for
// the caller to hand the index build to once the lock is released.
vl_handle* openData(Store& s, FILE* file, AttributionIndexScheduler& scheduler) REQUIRES(s.mutex) {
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
    ++s.generation;
    scheduler = s.scheduler;
    return s.handle;
}

}  // namespace

void closeAttributionData() {
    Store& s = store();
    platform::MutexLock lock(s.mutex);
    if (!s.handle) return;
    s.index.reset();
    ++s.generation;
    vl_close(s.handle);
    s.handle = nullptr;
    if (s.source->kind == VL_SOURCE_MEMORY) vl_free(s.source->handle);
    vl_free(s.source);
    s.source = nullptr;
}

bool isAttributionDataOpen() {
    Store& s = store();
    platform::MutexLock lock(s.mutex);
    return s.handle != nullptr;
}

namespace {

// Runs the query for the number (its first 20 characters) into the store's
// flat list. Called under the store's lock; false while the data is closed.
bool runQuery(Store& s, const std::string& number) REQUIRES(s.mutex) {
    s.flat.count = 0;
    if (!s.handle) return false;
    const size_t n = std::min(number.size(), kMaxKeyLength);
    if (s.index) {
        const AttrIndex& index = *s.index;
        FlatItems* flat = &s.flat;
        auto mergeNode = [&](const AttrIndex::Node& node) {
            for (uint32_t e = 0; e < node.entryCount; ++e)
                forEachItem(index.texts.c_str() + index.entries[node.firstEntry + e],
                            [flat](std::string_view item) { mergeFlat(*flat, item); });
        };
        const AttrIndex::Node* node = &index.nodes[0];
        mergeNode(*node);
        for (size_t i = 0; i < n; ++i) {
            // Keys are ASCII; the separator never begins a key's next character.
            const char c = number[i];
            if (static_cast<unsigned char>(c) >= 0x80 || c == '#' || c == '\0') break;
            uint32_t child = node->firstChild;
            while (child && index.nodes[child].symbol != c) child = index.nodes[child].nextSibling;
            if (!child) break;
            node = &index.nodes[child];
            mergeNode(*node);
        }
        return true;
    }
    uint16_t key[kMaxKeyLength];
    for (size_t i = 0; i < n; ++i) {
        // Widened with its sign, as the data's key characters are compared.
        key[i] = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(number[i])));
    }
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
    s.running = true;
    s.seenCount = 0;
    vl_query(s.handle, &s.request, &s.result);
    for (auto& record : s.storage) vl_free_items(&record);
    s.running = false;
    s.seenCount = 0;
    if (!s.seenMore.empty()) s.seenMore.clear();
    return true;
}

}  // namespace

namespace {

void enumerateCollector(void* userData, const char* text) {
    if (text) static_cast<std::vector<std::string>*>(userData)->emplace_back(text);
}

// Every entry text of the data, each once, sorted; false when the library
// cannot list them all.
bool enumerateEntries(vl_data_source* source, std::vector<std::string>& texts) {
    vl_handle* handle = vl_open(source, 1);
    if (!handle) return false;
    auto request = std::make_unique<vl_query_request>();
    // The empty key with no exact match: every string of the data.
    request->positions = 0;
    request->max_results = 1;
    request->exact = 0;
    request->query_id = 1;
    request->callback = enumerateCollector;
    request->user_data = &texts;
    vl_result_record record{};
    vl_query_result result{0, &record};
    const int rc = vl_query(handle, request.get(), &result);
    vl_free_items(&record);
    vl_close(handle);
    if (rc != VL_OK) return false;
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return true;
}

std::unique_ptr<AttrIndex> makeIndex(const std::vector<std::string>& texts) {
    auto index = std::make_unique<AttrIndex>();
    index->nodes.emplace_back();
    std::unordered_map<std::string_view, uint32_t> interned;
    std::vector<std::vector<uint32_t>> nodeEntries(1);
    for (const std::string& text : texts) {
        const size_t hash = text.find('#');
        if (hash == std::string::npos) continue;
        uint32_t node = 0;
        for (size_t i = 0; i < hash; ++i) {
            const char c = text[i];
            auto& nodes = index->nodes;
            uint32_t child = nodes[node].firstChild, last = 0;
            while (child && nodes[child].symbol != c) {
                last = child;
                child = nodes[child].nextSibling;
            }
            if (!child) {
                // Appended after its last sibling (links are indexes: the
                // vector may move as it grows).
                child = static_cast<uint32_t>(nodes.size());
                AttrIndex::Node fresh;
                fresh.symbol = c;
                nodes.push_back(fresh);
                nodeEntries.emplace_back();
                (last ? nodes[last].nextSibling : nodes[node].firstChild) = child;
            }
            node = child;
        }
        const std::string_view items(text.data() + hash, text.size() - hash);
        auto found = interned.find(items);
        uint32_t offset;
        if (found != interned.end()) {
            offset = found->second;
        } else {
            offset = static_cast<uint32_t>(index->texts.size());
            index->texts.append(items).push_back('\0');
            interned.emplace(items, offset);
        }
        nodeEntries[node].push_back(offset);
    }
    for (size_t n = 0; n < index->nodes.size(); ++n) {
        index->nodes[n].firstEntry = static_cast<uint32_t>(index->entries.size());
        index->nodes[n].entryCount = static_cast<uint16_t>(std::min<size_t>(nodeEntries[n].size(), UINT16_MAX));
        index->entries.insert(index->entries.end(), nodeEntries[n].begin(),
                              nodeEntries[n].begin() + index->nodes[n].entryCount);
    }
    index->texts.shrink_to_fit();
    return index;
}

}  // namespace

bool buildAttributionIndex() {
    Store& s = store();
    std::vector<uint8_t> bytes;
    unsigned generation = 0;
    {
        platform::MutexLock lock(s.mutex);
        if (!s.handle || s.index || s.source->kind != VL_SOURCE_MEMORY) return s.index != nullptr;
        const auto* data = static_cast<const uint8_t*>(s.source->handle);
        bytes.assign(data, data + s.source->length);
        generation = s.generation;
    }
    // A handle of its own over a copy: queries go on meanwhile.
    vl_data_source source{};
    source.kind = VL_SOURCE_MEMORY;
    source.length = static_cast<int64_t>(bytes.size());
    source.handle = bytes.data();
    std::vector<std::string> texts;
    if (!enumerateEntries(&source, texts)) return false;
    std::unique_ptr<AttrIndex> index = makeIndex(texts);
    platform::MutexLock lock(s.mutex);
    if (s.generation != generation || !s.handle) return false;
    if (!s.index) s.index = std::move(index);
    return true;
}

bool isAttributionIndexBuilt() {
    Store& s = store();
    platform::MutexLock lock(s.mutex);
    return s.index != nullptr;
}

bool queryNumberAttribution(const std::string& number, AttrResult& result) {
    result.items.clear();
    Store& s = store();
    platform::MutexLock lock(s.mutex);
    if (!runQuery(s, number)) return false;
    for (size_t i = 0; i < s.flat.count; ++i)
        result.items.insert_or_assign(s.flat.entries[i].first, s.flat.entries[i].second);
    return !result.items.empty();
}

bool queryAttributionParts(const std::string& number, AttrParts& parts) {
    for (std::string* field : {&parts.country, &parts.area[0], &parts.area[1], &parts.area[2], &parts.area[3],
                               &parts.telecom, &parts.areaCode, &parts.yellowPage})
        field->clear();
    Store& s = store();
    platform::MutexLock lock(s.mutex);
    if (!runQuery(s, number)) return false;
    for (size_t i = 0; i < s.flat.count; ++i) {
        const std::string& name = s.flat.entries[i].first;
        std::string* field = nullptr;
        if (name == "c")
            field = &parts.country;
        else if (name.size() == 2 && name[0] == 'a' && name[1] >= '1' && name[1] <= '4')
            field = &parts.area[name[1] - '1'];
        else if (name == "tc")
            field = &parts.telecom;
        else if (name == "ac")
            field = &parts.areaCode;
        else if (name == "yp")
            field = &parts.yellowPage;
        if (field) field->assign(s.flat.entries[i].second);
    }
    return s.flat.count > 0;
}

}  // namespace tallis
