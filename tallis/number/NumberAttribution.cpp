#include "tallis/number/NumberAttribution.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <set>
#include <string_view>
#include <vector>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"
#include "tallis/number/testing/ScopedAttributionIndexScheduler.h"
#include "vellum/vellum.h"

namespace tallis {

namespace {

constexpr size_t kMaxKeyLength = 20;
// Largest data file held in memory whole (the generated one is about 470 KB).
constexpr int64_t kMaxInMemoryLength = int64_t(64) << 20;

// The whole data as a trie (see buildAttributionIndex): a query walks the
// number's characters and merges the entries of every node on the way, as the
// library's prefix query does, without decoding bit-packed nodes. Made in memory
// (AttrIndex), or mapped from the index file written for the data at build time;
// queries read either through an IndexView. Every field is laid out as the file
// holds it (no hidden padding).
struct IndexNode {
    uint32_t firstChild = 0;   // 0: none (the root is never a child)
    uint32_t nextSibling = 0;  // 0: none
    uint32_t firstEntry = 0;   // index into entries
    uint16_t entryCount = 0;
    char symbol = 0;
    char unused = 0;
};
// The same trie for the parts' queries, laid out breadth first: a node's
// children are neighbours, so a step of the walk reads one or two cache lines.
struct IndexStep {
    uint32_t firstChild = 0;
    uint32_t record = 0;
    uint16_t childCount = 0;
    char symbol = 0;
    char unused = 0;
};
// What a query that ends at a node collects (the items of every node from the
// root to it, merged): each part as a place in the pool of part texts. Record 0
// is the empty one, of a query that finds no item.
constexpr size_t kPartCount = 8;  // country, four areas, telecom, area code, yellow page
struct IndexRecord {
    uint32_t offset[kPartCount] = {};
    uint32_t length[kPartCount] = {};
    uint32_t found = 0;  // an item of any name was found
};
static_assert(sizeof(IndexNode) == 16 && sizeof(IndexStep) == 12 && sizeof(IndexRecord) == 68);

struct IndexView {
    const IndexNode* nodes = nullptr;  // nodes[0] is the root (the empty key)
    uint32_t nodeCount = 0;
    const uint32_t* entries = nullptr;  // offsets into texts, node by node
    uint32_t entryCount = 0;
    const char* texts = nullptr;  // "#items" texts, each ended by a NUL, each stored once
    uint32_t textsLength = 0;
    const IndexStep* steps = nullptr;  // steps[0] is the root
    uint32_t stepCount = 0;
    const IndexRecord* records = nullptr;
    uint32_t recordCount = 0;
    const char* pool = nullptr;
    uint32_t poolLength = 0;
};

struct AttrIndex {
    using Node = IndexNode;
    using Step = IndexStep;
    std::vector<Node> nodes;
    std::vector<uint32_t> entries;
    std::string texts;
    // Each node's record, while the records are made.
    std::vector<uint32_t> nodeRecord;
    std::vector<IndexRecord> records;
    std::string pool;
    std::vector<Step> steps;

    IndexView view() const {
        return {nodes.data(),   static_cast<uint32_t>(nodes.size()),
                entries.data(), static_cast<uint32_t>(entries.size()),
                texts.c_str(),  static_cast<uint32_t>(texts.size()),
                steps.data(),   static_cast<uint32_t>(steps.size()),
                records.data(), static_cast<uint32_t>(records.size()),
                pool.data(),    static_cast<uint32_t>(pool.size())};
    }
};

// The parts of a record, where the pool holds them.
AttrPartsView partsAt(const IndexView& index, const IndexRecord& record) {
    auto part = [&](size_t i) { return std::string_view(index.pool + record.offset[i], record.length[i]); };
    return {part(0), {part(1), part(2), part(3), part(4)}, part(5), part(6), part(7)};
}

// The items of the running query, in order of first appearance; entries keep
// their capacity between queries, so a query allocates nothing once warm. count
// entries are in use.
struct FlatItems {
    std::vector<std::pair<std::string, std::string>> entries;
    size_t count = 0;
};

// A bucket holds the entries of numbers that share their first eight characters
// ("+8613800", "+8675512"): at most about a hundred entries in the application's
// data, made in a fraction of a millisecond.
constexpr size_t kBucketLength = 8;
// Past this many the buckets are dropped and made again as needed; the first
// time, the whole index is handed to the scheduler (see the header).
constexpr size_t kMaxBuckets = kAttributionBucketsBeforeIndex;

// Where a bucket's walk stands once it has read the characters the bucket was
// made for (every number of the bucket shares them): the walk goes on from there.
struct BucketStart {
    const AttrIndex* index = nullptr;
    uint32_t step = 0;
    uint32_t read = 0;     // characters read
    bool stopped = false;  // the walk ended before all of them: its record is the answer
};

// The buckets made so far. A bucket made for a number's first eight characters,
// or for a shorter number, is found by those characters in one probe of a table;
// one made for a shorter leading part answers every number that begins with it
// (covering) and is found through a small trie of those parts.
struct Buckets {
    struct Slot {
        uint64_t characters = 0;
        BucketStart start;  // index null: a free slot
    };
    struct Node {
        std::vector<std::pair<char, uint32_t>> children;
        BucketStart covering;
    };
    std::vector<Slot> slots = std::vector<Slot>(64);  // a power of two, at most half in use
    size_t used = 0;
    std::vector<Node> nodes = std::vector<Node>(1);
    std::vector<std::unique_ptr<const AttrIndex>> made;

    // Up to eight characters, none of them NUL, in one word.
    static uint64_t packed(const char* text, size_t length) {
        uint64_t word = 0;
        for (size_t i = 0; i < length; ++i) word |= uint64_t(static_cast<unsigned char>(text[i])) << (8 * i);
        return word;
    }
    // The product's top bits, on which every character has a say.
    size_t slotOf(uint64_t characters) const {
        return static_cast<size_t>((characters * UINT64_C(0x9E3779B97F4A7C15)) >>
                                   (64 - std::countr_zero(slots.size())));
    }
    void clear() {
        slots.assign(64, Slot{});
        used = 0;
        nodes.assign(1, Node{});
        made.clear();
    }
    // The bucket for the number's first `length` (at most eight) characters; null when none is made.
    const BucketStart* find(const std::string& number, size_t length) const {
        const uint64_t characters = packed(number.data(), length);
        for (size_t at = slotOf(characters);; at = (at + 1) & (slots.size() - 1)) {
            const Slot& slot = slots[at];
            if (!slot.start.index) break;
            if (slot.characters == characters) return &slot.start;
        }
        if (nodes.size() == 1) return nullptr;
        const Node* node = &nodes[0];
        for (size_t i = 0; i < length; ++i) {
            const Node* next = nullptr;
            for (const auto& [symbol, child] : node->children) {
                if (symbol == number[i]) {
                    next = &nodes[child];
                    break;
                }
            }
            if (!next) return nullptr;
            if (next->covering.index) return &next->covering;
            node = next;
        }
        return nullptr;
    }
    const BucketStart* add(std::string_view key, std::unique_ptr<const AttrIndex> bucket, BucketStart start,
                           bool covering) {
        made.push_back(std::move(bucket));
        start.index = made.back().get();
        if (!covering || key.size() == kBucketLength) {
            if (2 * (used + 1) > slots.size()) {
                std::vector<Slot> old(slots.size() * 2);
                old.swap(slots);
                for (const Slot& slot : old)
                    if (slot.start.index) place(slot);
            }
            ++used;
            return place(Slot{packed(key.data(), key.size()), start});
        }
        uint32_t at = 0;
        for (char c : key) {
            uint32_t next = 0;
            for (const auto& [symbol, child] : nodes[at].children) {
                if (symbol == c) {
                    next = child;
                    break;
                }
            }
            if (!next) {
                next = static_cast<uint32_t>(nodes.size());
                nodes[at].children.emplace_back(c, next);  // before the vector may move
                nodes.emplace_back();
            }
            at = next;
        }
        nodes[at].covering = start;
        return &nodes[at].covering;
    }

private:
    const BucketStart* place(const Slot& slot) {
        size_t at = slotOf(slot.characters);
        while (slots[at].start.index) at = (at + 1) & (slots.size() - 1);
        slots[at] = slot;
        return &slots[at].start;
    }
};

// The index file written for the data, mapped whole and read in place.
struct MappedIndex {
    void* base = nullptr;
    size_t length = 0;
    IndexView view;
};

struct Store {
    platform::Mutex mutex;
    // Raised by every open and close: an index built meanwhile is dropped.
    unsigned generation GUARDED_BY(mutex) = 0;
    std::unique_ptr<const AttrIndex> index GUARDED_BY(mutex);
    MappedIndex mapped GUARDED_BY(mutex);
    // The whole index queries read, built or mapped; null until one is in place.
    const IndexView* whole GUARDED_BY(mutex) = nullptr;
    IndexView wholeView GUARDED_BY(mutex);
    vl_data_source* source GUARDED_BY(mutex) = nullptr;
    vl_handle* handle GUARDED_BY(mutex) = nullptr;
    // The handle was opened without the library's decoded tables, because an index file
    // was to answer the queries; they are made when that file is left aside.
    bool tablesLater GUARDED_BY(mutex) = false;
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
    // Runs the index build that a full bucket table hands over: the background queue
    // (tests put in their own, testing/ScopedAttributionIndexScheduler.h).
    AttributionIndexScheduler scheduler GUARDED_BY(mutex) = [](std::function<void()> build) {
        platform::Queue::global(platform::Queue::Priority::Background)->async(std::move(build));
    };
    // The open data's build was handed over (once per opening).
    bool buildHandedOver GUARDED_BY(mutex) = false;
    // Until the index is in place: small indexes that answer numbers as it
    // would (see bucketFor).
    Buckets buckets GUARDED_BY(mutex);
};

void dropBuckets(Store& s) REQUIRES(s.mutex) { s.buckets.clear(); }

void useWhole(Store& s, const IndexView& view) REQUIRES(s.mutex) {
    s.wholeView = view;
    s.whole = &s.wholeView;
    dropBuckets(s);  // the index answers every number now
}

// Store::generation, readable without the lock.
std::atomic<unsigned> gDataGeneration{0};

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

// The parts' field of an item's name; null for a name no part shows.
std::string* fieldOf(AttrParts& parts, std::string_view name) {
    if (name == "c") return &parts.country;
    if (name.size() == 2 && name[0] == 'a' && name[1] >= '1' && name[1] <= '4') return &parts.area[name[1] - '1'];
    if (name == "tc") return &parts.telecom;
    if (name == "ac") return &parts.areaCode;
    if (name == "yp") return &parts.yellowPage;
    return nullptr;
}

// The flat list's items into the parts (absent ones empty).
void assignParts(const FlatItems& flat, AttrParts& parts) {
    for (std::string* field : {&parts.country, &parts.area[0], &parts.area[1], &parts.area[2], &parts.area[3],
                               &parts.telecom, &parts.areaCode, &parts.yellowPage})
        field->clear();
    for (size_t i = 0; i < flat.count; ++i)
        if (std::string* field = fieldOf(parts, flat.entries[i].first)) field->assign(flat.entries[i].second);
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

bool buildIndex(Store& s, const unsigned* forGeneration);

// An index build handed over by a query, for the data open when it was handed
// over: a build that runs after that data was closed does nothing.
struct DueBuild {
    AttributionIndexScheduler scheduler;
    unsigned generation = 0;
};

// Hands the build to the scheduler; called without the store's lock (the
// scheduler may run the build at once, on the calling thread).
void handOver(const DueBuild& due) {
    if (!due.scheduler) return;
    const unsigned generation = due.generation;
    due.scheduler([generation] { buildIndex(store(), &generation); });
}

vl_handle* openData(Store& s, FILE* file, bool tablesLater) REQUIRES(s.mutex);
void placeIndex(Store& s, const std::string& path, unsigned generation);
void unmapIndex(Store& s) REQUIRES(s.mutex);

}  // namespace

vl_handle* openAttributionData(FILE* file, const std::string& indexPath) {
    Store& s = store();
    AttributionIndexScheduler scheduler;
    unsigned generation = 0;
    vl_handle* handle = nullptr;
    {
        platform::MutexLock lock(s.mutex);
        if (s.handle) return s.handle;
        handle = openData(s, file, !indexPath.empty());
        if (!handle || indexPath.empty()) return handle;
        scheduler = s.scheduler;
        generation = s.generation;
    }
    // The index file is mapped and checked off the caller's thread (at launch, off the
    // start-up load's path); without a scheduler, at once.
    auto map = [&s, indexPath, generation] { placeIndex(s, indexPath, generation); };
    if (scheduler)
        scheduler(map);
    else
        map();
    return handle;
}

// Declared for tests in testing/ScopedAttributionIndexScheduler.h.
AttributionIndexScheduler exchangeAttributionIndexSchedulerForTesting(AttributionIndexScheduler scheduler) {
    Store& s = store();
    platform::MutexLock lock(s.mutex);
    std::swap(s.scheduler, scheduler);
    return scheduler;
}

namespace {

// With tablesLater, the library's decoded tables are left out: their making is most of
// the opening, and queries answered by the index file never read them.
vl_handle* openData(Store& s, FILE* file, bool tablesLater) REQUIRES(s.mutex) {
    if (s.handle) return s.handle;
    if (!file) return nullptr;
    auto* source = static_cast<vl_data_source*>(vl_calloc(sizeof(vl_data_source)));
    if (!source) return nullptr;
    source->kind = VL_SOURCE_STREAM;
    source->handle = file;
    // A plain file is measured and read through its descriptor, without the stream's buffer.
    const int fd = ::fileno(file);
    struct stat info {};
    const bool plain = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const int64_t length = plain ? static_cast<int64_t>(info.st_size) : vl_file_seek(source, 0, 2);
    if (!plain) vl_file_seek(source, 0, 0);
    source->length = length < 0 ? 0 : length;
    // Every byte from the start; false on an error or an early end.
    auto readWhole = [&](void* into) {
        if (!plain) return std::fread(into, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length);
        size_t done = 0;
        while (done < static_cast<size_t>(length)) {
            const ssize_t n = ::pread(fd, static_cast<char*>(into) + done, static_cast<size_t>(length) - done,
                                      static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    };
    // The data is read whole into memory once: queries then read their bit
    // fields in place instead of seeking the stream on every page miss. A file
    // too large for that is read through the library's page cache.
    void* buffer = nullptr;
    if (length > 0 && length <= kMaxInMemoryLength) {
        // Not zeroed first: every byte is read into it (the library frees it with free).
        buffer = std::malloc(static_cast<size_t>(length));
        if (buffer && readWhole(buffer)) {
            source->kind = VL_SOURCE_MEMORY;
            source->handle = buffer;
        } else {
            vl_free(buffer);
            buffer = nullptr;
            vl_file_seek(source, 0, 0);
        }
    }
    vl_open_options options{};
    options.decoded_table_max = tablesLater ? -1 : 0;
    s.handle = length > 0 ? vl_open_with_options(source, nullptr, 1, &options, nullptr) : nullptr;
    if (!s.handle) {
        vl_free(buffer);
        vl_free(source);
        return nullptr;
    }
    s.source = source;
    s.tablesLater = tablesLater;
    ++s.generation;
    gDataGeneration.fetch_add(1, std::memory_order_acq_rel);
    s.buildHandedOver = false;
    return s.handle;
}

}  // namespace

void closeAttributionData() {
    Store& s = store();
    platform::MutexLock lock(s.mutex);
    if (!s.handle) return;
    s.whole = nullptr;
    s.index.reset();
    unmapIndex(s);
    dropBuckets(s);
    ++s.generation;
    gDataGeneration.fetch_add(1, std::memory_order_acq_rel);
    s.buildHandedOver = false;
    vl_close(s.handle);
    s.handle = nullptr;
    if (s.source->kind == VL_SOURCE_MEMORY) vl_free(s.source->handle);
    vl_free(s.source);
    s.source = nullptr;
}

unsigned attributionDataGeneration() { return gDataGeneration.load(std::memory_order_acquire); }

bool isAttributionDataOpen() {
    Store& s = store();
    platform::MutexLock lock(s.mutex);
    return s.handle != nullptr;
}

namespace {

// Walks the trie along the number (its first 20 characters), visiting every node on the way.
void walk(const IndexView& index, const std::string& number, void (*visit)(const IndexView&, const IndexNode&, void*),
          void* context) {
    const size_t n = std::min(number.size(), kMaxKeyLength);
    const IndexNode* node = &index.nodes[0];
    visit(index, *node, context);
    for (size_t i = 0; i < n; ++i) {
        // Keys are ASCII; the separator never begins a key's next character.
        const char c = number[i];
        if (static_cast<unsigned char>(c) >= 0x80 || c == '#' || c == '\0') break;
        uint32_t child = node->firstChild;
        while (child && index.nodes[child].symbol != c) child = index.nodes[child].nextSibling;
        if (!child) break;
        node = &index.nodes[child];
        visit(index, *node, context);
    }
}

// Merges the items of the node's entries into the flat list.
void mergeNodeItems(const IndexView& index, const IndexNode& node, void* flat) {
    for (uint32_t e = 0; e < node.entryCount; ++e)
        forEachItem(index.texts + index.entries[node.firstEntry + e],
                    [flat](std::string_view item) { mergeFlat(*static_cast<FlatItems*>(flat), item); });
}

// Runs the query for the number (its first 20 characters) into the store's
// flat list. Called under the store's lock; false while the data is closed.
bool runQuery(Store& s, const std::string& number) REQUIRES(s.mutex) {
    s.flat.count = 0;
    if (!s.handle) return false;
    const size_t n = std::min(number.size(), kMaxKeyLength);
    if (s.whole) {
        walk(*s.whole, number, mergeNodeItems, &s.flat);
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

// The entry texts of the data as they are listed: each text's key in one buffer,
// its "#items" part stored once for all the texts that share it.
struct EntryTexts {
    struct Entry {
        uint32_t key;     // offset in keys
        uint32_t length;  // of the key
        uint32_t items;   // offset in items
        uint32_t itemsLength;
    };
    struct ViewHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::string keys;
    std::string items;  // "#items" texts, each ended by a NUL
    std::unordered_map<std::string, uint32_t, ViewHash, std::equal_to<>> itemOffsets;
    std::vector<Entry> entries;

    std::string_view keyOf(const Entry& e) const { return {keys.data() + e.key, e.length}; }
    std::string_view itemsOf(const Entry& e) const { return {items.data() + e.items, e.itemsLength}; }
};

void enumerateCollector(void* userData, const char* text) {
    if (!text) return;
    auto& texts = *static_cast<EntryTexts*>(userData);
    const std::string_view whole(text);
    const size_t hash = whole.find('#');
    if (hash == std::string_view::npos) return;  // a key alone holds no item
    const std::string_view items = whole.substr(hash);
    auto found = texts.itemOffsets.find(items);
    if (found == texts.itemOffsets.end()) {
        found = texts.itemOffsets.emplace(std::string(items), static_cast<uint32_t>(texts.items.size())).first;
        texts.items.append(items).push_back('\0');
    }
    texts.entries.push_back({static_cast<uint32_t>(texts.keys.size()), static_cast<uint32_t>(hash), found->second,
                             static_cast<uint32_t>(items.size())});
    texts.keys.append(whole.substr(0, hash));
}

// Collects the entry texts a query of the library reports: with exact set, the
// entries whose key is a leading part of key; otherwise every entry whose text
// begins with key (every entry for an empty key). False when the query fails.
bool collectEntries(vl_handle* handle, std::string_view key, bool exact, int queryId, EntryTexts& texts) {
    auto request = std::make_unique<vl_query_request>();
    uint16_t symbols[kMaxKeyLength];
    const size_t n = std::min(key.size(), kMaxKeyLength);
    for (size_t i = 0; i < n; ++i) {
        // Widened with its sign, as the data's key characters are compared.
        symbols[i] = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(key[i])));
        request->alternatives[i] = &symbols[i];
        request->keys_size[i] = 1;
    }
    request->positions = static_cast<int>(n);
    request->max_results = 1;
    request->exact = exact ? 1 : 0;
    request->query_id = queryId;
    request->callback = enumerateCollector;
    request->user_data = &texts;
    vl_result_record record{};
    vl_query_result result{0, &record};
    const int rc = vl_query(handle, request.get(), &result);
    vl_free_items(&record);
    return rc == VL_OK && texts.keys.size() <= UINT32_MAX && texts.items.size() <= UINT32_MAX;
}

// Puts the collected texts in the order of the whole texts, each once.
void sortEntries(EntryTexts& texts) {
    // As the whole texts (key, then "#items") compare.
    auto less = [&texts](const EntryTexts::Entry& a, const EntryTexts::Entry& b) {
        const std::string_view ka = texts.keyOf(a), kb = texts.keyOf(b);
        const std::string_view ia = texts.itemsOf(a), ib = texts.itemsOf(b);
        const size_t n = std::min(ka.size(), kb.size());
        if (int c = ka.substr(0, n).compare(kb.substr(0, n))) return c < 0;
        if (ka.size() == kb.size()) return ia < ib;
        // One key is a leading part of the other: its items meet the other key's rest.
        return ka.size() < kb.size() ? ia < kb.substr(n) : ka.substr(n) < ib;
    };
    // The library lists them in order already, as a rule.
    if (!std::is_sorted(texts.entries.begin(), texts.entries.end(), less))
        std::sort(texts.entries.begin(), texts.entries.end(), less);
    texts.entries.erase(std::unique(texts.entries.begin(), texts.entries.end(),
                                    [&texts](const EntryTexts::Entry& a, const EntryTexts::Entry& b) {
                                        return a.items == b.items && texts.keyOf(a) == texts.keyOf(b);
                                    }),
                        texts.entries.end());
}

// Every entry text of the data, each once, in the order of the whole texts; false
// when the library cannot list them all.
bool enumerateEntries(vl_data_source* source, EntryTexts& texts) {
    vl_handle* handle = vl_open(source, 1);
    if (!handle) return false;
    const bool listed = collectEntries(handle, {}, false, 1, texts);
    vl_close(handle);
    if (!listed) return false;
    sortEntries(texts);
    return true;
}

// What a query has collected so far, as the parts it shows.
struct Collected {
    AttrParts parts;
    bool found = false;
};

// Merges the node's entries as mergeFlat does, into the parts alone: an item of
// another name only counts as found.
void mergeNodeParts(const AttrIndex& index, const AttrIndex::Node& node, Collected& collected) {
    for (uint32_t e = 0; e < node.entryCount; ++e)
        forEachItem(index.texts.c_str() + index.entries[node.firstEntry + e], [&collected](std::string_view item) {
            const size_t colon = item.find(':');
            if (colon == std::string_view::npos) return;
            size_t start = item.find_first_not_of('+');
            if (start == std::string_view::npos) start = 0;
            collected.found = true;
            std::string* field = fieldOf(collected.parts, item.substr(start, colon - start));
            if (!field) return;
            if (start > 0)
                field->append(item.substr(colon + 1));
            else
                field->assign(item.substr(colon + 1));
        });
}

// Builds the records: equal answers share one record.
struct RecordMaker {
    AttrIndex& index;
    std::vector<Collected> records;
    std::unordered_map<std::string, uint32_t> known;
    // A parent's record and a node's one entry text give the same record
    // wherever they meet (most nodes have one entry, under few distinct parents).
    std::unordered_map<uint64_t, uint32_t> derived;
    std::string key;
    Collected collected;

    uint32_t recordOf(const Collected& c) {
        key.clear();
        for (const std::string* field : {&c.parts.country, &c.parts.area[0], &c.parts.area[1], &c.parts.area[2],
                                         &c.parts.area[3], &c.parts.telecom, &c.parts.areaCode, &c.parts.yellowPage})
            key.append(*field).push_back('\0');
        key.push_back(c.found ? '1' : '0');
        auto found = known.find(key);
        if (found != known.end()) return found->second;
        const uint32_t id = static_cast<uint32_t>(records.size());
        records.push_back(c);
        known.emplace(key, id);
        return id;
    }

    // What a query collects at the node, whose parent's query collected `parent`.
    uint32_t recordAt(const AttrIndex::Node& node, uint32_t parent) {
        if (!node.entryCount) return parent;
        const uint64_t memo = uint64_t(parent) << 32 | index.entries[node.firstEntry];
        if (node.entryCount == 1) {
            auto found = derived.find(memo);
            if (found != derived.end()) return found->second;
        }
        collected = records[parent];
        mergeNodeParts(index, node, collected);
        const uint32_t id = recordOf(collected);
        if (node.entryCount == 1) derived.emplace(memo, id);
        return id;
    }
};

void makeSteps(AttrIndex& index) {
    index.steps.assign(1, AttrIndex::Step{0, index.nodeRecord[0], 0, 0});
    index.steps.reserve(index.nodes.size());
    std::vector<uint32_t> origin{0};  // the trie node of each step
    origin.reserve(index.nodes.size());
    std::vector<uint32_t> children;
    for (size_t w = 0; w < index.steps.size(); ++w) {
        children.clear();
        for (uint32_t c = index.nodes[origin[w]].firstChild; c; c = index.nodes[c].nextSibling) children.push_back(c);
        index.steps[w].firstChild = static_cast<uint32_t>(index.steps.size());
        index.steps[w].childCount = static_cast<uint16_t>(children.size());
        for (uint32_t c : children) {
            index.steps.push_back({0, index.nodeRecord[c], 0, index.nodes[c].symbol});
            origin.push_back(c);
        }
    }
}

// The records of every node (made breadth first, with the steps), then the steps.
void makeRecords(AttrIndex& index) {
    index.nodeRecord.assign(index.nodes.size(), 0);
    index.records.clear();
    RecordMaker maker{index, {}, {}, {}, {}, {}};
    maker.recordOf(Collected{});  // record 0: nothing found
    index.nodeRecord[0] = maker.recordAt(index.nodes[0], 0);
    std::vector<uint32_t> pending{0};
    while (!pending.empty()) {
        const uint32_t parent = pending.back();
        pending.pop_back();
        for (uint32_t child = index.nodes[parent].firstChild; child; child = index.nodes[child].nextSibling) {
            index.nodeRecord[child] = maker.recordAt(index.nodes[child], index.nodeRecord[parent]);
            if (index.nodes[child].firstChild) pending.push_back(child);
        }
    }
    // Each record's parts into the pool, each distinct text once.
    std::unordered_map<std::string_view, uint32_t> placed;
    index.pool.clear();
    for (const Collected& c : maker.records)
        for (const std::string* part : {&c.parts.country, &c.parts.area[0], &c.parts.area[1], &c.parts.area[2],
                                        &c.parts.area[3], &c.parts.telecom, &c.parts.areaCode, &c.parts.yellowPage})
            if (placed.emplace(*part, static_cast<uint32_t>(index.pool.size())).second) index.pool.append(*part);
    index.records.clear();
    index.records.reserve(maker.records.size());
    for (const Collected& c : maker.records) {
        IndexRecord& r = index.records.emplace_back();
        size_t i = 0;
        for (const std::string* part : {&c.parts.country, &c.parts.area[0], &c.parts.area[1], &c.parts.area[2],
                                        &c.parts.area[3], &c.parts.telecom, &c.parts.areaCode, &c.parts.yellowPage}) {
            r.offset[i] = placed.at(*part);
            r.length[i] = static_cast<uint32_t>(part->size());
            ++i;
        }
        r.found = c.found ? 1 : 0;
    }
    makeSteps(index);
}

std::unique_ptr<AttrIndex> makeIndex(EntryTexts& texts) {
    auto index = std::make_unique<AttrIndex>();
    auto& nodes = index->nodes;
    nodes.emplace_back();
    std::vector<std::pair<uint32_t, uint32_t>> placed;  // node, text offset; in the texts' order
    placed.reserve(texts.entries.size());
    // The previous key's path: sorted keys share leading parts, whose nodes are not looked up again.
    std::string_view previous;
    std::vector<uint32_t> path{0};
    for (const EntryTexts::Entry& entry : texts.entries) {
        const std::string_view key = texts.keyOf(entry);
        size_t common = 0;
        while (common < key.size() && common < previous.size() && key[common] == previous[common]) ++common;
        path.resize(common + 1);
        uint32_t node = path.back();
        for (size_t at = common; at < key.size(); ++at) {
            const char c = key[at];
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
                (last ? nodes[last].nextSibling : nodes[node].firstChild) = child;
            }
            node = child;
            path.push_back(node);
        }
        previous = key;
        placed.emplace_back(node, entry.items);
    }
    index->texts = std::move(texts.items);
    // Each node's entries in the texts' order, at most UINT16_MAX of them.
    std::vector<uint16_t> kept(nodes.size(), 0);
    for (const auto& [node, offset] : placed)
        if (kept[node] < UINT16_MAX) ++kept[node];
    uint32_t next = 0;
    for (size_t n = 0; n < nodes.size(); ++n) {
        nodes[n].firstEntry = next;
        next += kept[n];
    }
    index->entries.resize(next);
    for (const auto& [node, offset] : placed) {
        AttrIndex::Node& n = nodes[node];
        if (n.entryCount < kept[node]) index->entries[n.firstEntry + n.entryCount++] = offset;
    }
    index->texts.shrink_to_fit();
    makeRecords(*index);
    return index;
}

// How many characters of the number a query reads: its first 20, up to the
// first one that no key holds (the separator, a NUL or a non-ASCII byte).
size_t keyLength(const std::string& number) {
    const size_t n = std::min(number.size(), kMaxKeyLength);
    for (size_t i = 0; i < n; ++i) {
        const char c = number[i];
        if (static_cast<unsigned char>(c) >= 0x80 || c == '#' || c == '\0') return i;
    }
    return n;
}

// Walks the index along the number's characters from `read` (of n) on, from the
// step given; returns the last step reached, and whether the walk ended early.
const IndexStep* walkSteps(const IndexView& index, const IndexStep* step, const std::string& number, size_t read,
                           size_t n, bool* stopped) {
    for (size_t i = read; i < n; ++i) {
        const char c = number[i];
        const IndexStep* child = &index.steps[step->firstChild];
        const IndexStep* end = child + step->childCount;
        // Children stand in the order of their characters, most often every digit of a
        // run: the character's distance from the first child's finds it in one step.
        if (child == end) {
            if (stopped) *stopped = true;
            return step;
        }
        const size_t d = static_cast<unsigned char>(c) - static_cast<unsigned char>(child->symbol);
        if (d < step->childCount && child[d].symbol == c) {
            step = child + d;
            continue;
        }
        while (child != end && child->symbol != c) ++child;
        if (child == end) {
            if (stopped) *stopped = true;
            return step;
        }
        step = child;
    }
    return step;
}

// What a query collects through an index: the record of the last node its walk
// reaches (the walk as runQuery's).
const IndexRecord& recordOf(const IndexView& index, const std::string& number) {
    return index.records[walkSteps(index, &index.steps[0], number, 0, keyLength(number), nullptr)->record];
}

// The same through a bucket, from where its walk stands.
const IndexRecord& recordOf(const BucketStart& start, const std::string& number) {
    const IndexView index = start.index->view();
    const IndexStep* step = &index.steps[start.step];
    if (!start.stopped) step = walkSteps(index, step, number, start.read, keyLength(number), nullptr);
    return index.records[step->record];
}

int nextQueryId(Store& s) REQUIRES(s.mutex) { return static_cast<int>(s.counter++ & 0x7fffffffu); }

// The bucket that answers the number before the index is in place: an index of
// every entry a query of the number can meet, made from the data the first time
// a number of the bucket is asked for (null when the library's query fails), so
// that it answers as the whole index does. Where no stored key begins with the
// number's first m + 1 characters, the entries whose key is a leading part of
// those answer every number that begins with them; otherwise the entries whose
// key is a leading part of the number's first eight characters, or begins with
// them, answer every number that begins with those eight.
// When the table is full, the first time for the open data, the whole index is
// due: `due` then holds the build for the caller to hand over.
const BucketStart* bucketFor(Store& s, const std::string& number, DueBuild& due) REQUIRES(s.mutex) {
    const size_t length = std::min(keyLength(number), kBucketLength);
    if (const BucketStart* found = s.buckets.find(number, length)) return found;
    uint16_t symbols[kBucketLength];
    for (size_t i = 0; i < length; ++i) symbols[i] = static_cast<uint16_t>(static_cast<unsigned char>(number[i]));
    const int followed = vl_prefix_length(s.handle, symbols, static_cast<int>(length));
    const bool endsEarly = followed >= 0 && static_cast<size_t>(followed) < length;
    const std::string key = number.substr(0, endsEarly ? static_cast<size_t>(followed) + 1 : length);
    EntryTexts texts;
    if (!collectEntries(s.handle, key, true, nextQueryId(s), texts)) return nullptr;
    if (!endsEarly && key.size() == kBucketLength && !collectEntries(s.handle, key, false, nextQueryId(s), texts))
        return nullptr;
    sortEntries(texts);
    if (s.buckets.made.size() >= kMaxBuckets) {
        s.buckets.clear();
        if (!s.buildHandedOver && s.scheduler) {
            s.buildHandedOver = true;
            due = {s.scheduler, s.generation};
        }
    }
    std::unique_ptr<AttrIndex> index = makeIndex(texts);
    BucketStart start;
    start.step = static_cast<uint32_t>(walkSteps(index->view(), &index->steps[0], key, 0, key.size(), &start.stopped) -
                                       index->steps.data());
    start.read = static_cast<uint32_t>(key.size());
    // The parts' queries read the steps and records, the items' queries the
    // nodes, entries and texts (through walk): the rest goes.
    std::vector<uint32_t>().swap(index->nodeRecord);
    return s.buckets.add(key, std::move(index), start, endsEarly || key.size() == kBucketLength);
}

// Builds the whole index for the open data; with forGeneration, only for the
// data open when the build was handed over.
bool buildIndex(Store& s, const unsigned* forGeneration) {
    std::vector<uint8_t> bytes;
    unsigned generation = 0;
    {
        platform::MutexLock lock(s.mutex);
        if (forGeneration && *forGeneration != s.generation) return false;
        if (!s.handle || s.whole || s.source->kind != VL_SOURCE_MEMORY) return s.whole != nullptr;
        const auto* data = static_cast<const uint8_t*>(s.source->handle);
        bytes.assign(data, data + s.source->length);
        generation = s.generation;
    }
    // A handle of its own over a copy: queries go on meanwhile.
    vl_data_source source{};
    source.kind = VL_SOURCE_MEMORY;
    source.length = static_cast<int64_t>(bytes.size());
    source.handle = bytes.data();
    EntryTexts texts;
    if (!enumerateEntries(&source, texts)) return false;
    std::unique_ptr<AttrIndex> index = makeIndex(texts);
    platform::MutexLock lock(s.mutex);
    if (s.generation != generation || !s.handle) return false;
    if (!s.whole) {
        s.index = std::move(index);
        useWhole(s, s.index->view());
    }
    return true;
}

// The index file: a header, then the index's arrays as queries read them, each
// from a multiple of eight bytes. The header names the data the index was made
// from (its length and hash) and the hash of everything after it: an index of
// other data, of another layout or damaged is never used.
constexpr char kIndexMagic[8] = {'N', 'A', 'T', 'T', 'R', 'I', 'D', 'X'};
constexpr uint32_t kIndexVersion = 1;
constexpr uint32_t kIndexLayout = sizeof(IndexNode) << 16 | sizeof(IndexStep) << 8 | sizeof(IndexRecord);

struct IndexFileHeader {
    char magic[8] = {};
    uint32_t version = 0;
    uint32_t layout = 0;
    uint64_t dataLength = 0;
    uint64_t dataHash = 0;
    uint32_t counts[6] = {};  // nodes, entries, texts, steps, records, pool
    uint64_t bodyHash = 0;
};
static_assert(sizeof(IndexFileHeader) == 64);

uint64_t rotl(uint64_t x, int r) { return x << r | x >> (64 - r); }

// A 64-bit hash of the bytes, eight words a round, one multiplication a word (the
// lanes run side by side): a fraction of a millisecond for the application's index.
uint64_t hashBytes(const void* data, size_t length) {
    const auto* p = static_cast<const unsigned char*>(data);
    constexpr uint64_t k1 = 0x9E3779B185EBCA87ull, k2 = 0xC2B2AE3D27D4EB4Full;
    uint64_t lanes[8];
    for (int l = 0; l < 8; ++l) lanes[l] = k1 * uint64_t(l + 1);
    size_t at = 0;
    for (; at + 64 <= length; at += 64) {
        for (int l = 0; l < 8; ++l) {
            uint64_t word;
            std::memcpy(&word, p + at + 8 * l, 8);
            lanes[l] = rotl((lanes[l] ^ word) * k2, 29);
        }
    }
    uint64_t h = length * k1;
    for (int l = 0; l < 8; ++l) h = rotl((h ^ lanes[l]) * k2, 31);
    for (; at < length; ++at) h = rotl((h ^ p[at]) * k1, 11);
    h ^= h >> 33;
    h *= k2;
    h ^= h >> 29;
    return h;
}

size_t alignedUp(size_t n) { return (n + 7) & ~size_t(7); }

// The places of the arrays in a file of the header's counts, and the file's length.
struct IndexFileLayout {
    size_t offsets[6] = {};
    size_t length = 0;
};

IndexFileLayout layoutOf(const IndexFileHeader& header) {
    const size_t sizes[6] = {sizeof(IndexNode), sizeof(uint32_t), 1, sizeof(IndexStep), sizeof(IndexRecord), 1};
    IndexFileLayout layout;
    size_t at = sizeof(IndexFileHeader);
    for (int i = 0; i < 6; ++i) {
        layout.offsets[i] = at;
        at = alignedUp(at + size_t(header.counts[i]) * sizes[i]);
    }
    layout.length = at;
    return layout;
}

IndexView viewAt(const char* base, const IndexFileHeader& header, const IndexFileLayout& layout) {
    IndexView v;
    v.nodes = reinterpret_cast<const IndexNode*>(base + layout.offsets[0]);
    v.nodeCount = header.counts[0];
    v.entries = reinterpret_cast<const uint32_t*>(base + layout.offsets[1]);
    v.entryCount = header.counts[1];
    v.texts = base + layout.offsets[2];
    v.textsLength = header.counts[2];
    v.steps = reinterpret_cast<const IndexStep*>(base + layout.offsets[3]);
    v.stepCount = header.counts[3];
    v.records = reinterpret_cast<const IndexRecord*>(base + layout.offsets[4]);
    v.recordCount = header.counts[4];
    v.pool = base + layout.offsets[5];
    v.poolLength = header.counts[5];
    return v;
}

// Whether every link of the index stays inside it and every walk ends: a child
// and a next sibling always come after their node, the texts end with a NUL.
bool holdsTogether(const IndexView& v) {
    if (v.nodeCount == 0 || v.stepCount == 0 || v.recordCount == 0) return false;
    if (v.entryCount && (v.textsLength == 0 || v.texts[v.textsLength - 1] != '\0')) return false;
    for (uint32_t n = 0; n < v.nodeCount; ++n) {
        const IndexNode& node = v.nodes[n];
        if ((node.firstChild && (node.firstChild <= n || node.firstChild >= v.nodeCount)) ||
            (node.nextSibling && (node.nextSibling <= n || node.nextSibling >= v.nodeCount)) ||
            uint64_t(node.firstEntry) + node.entryCount > v.entryCount)
            return false;
    }
    for (uint32_t e = 0; e < v.entryCount; ++e)
        if (v.entries[e] >= v.textsLength) return false;
    for (uint32_t n = 0; n < v.stepCount; ++n) {
        const IndexStep& step = v.steps[n];
        if (uint64_t(step.firstChild) + step.childCount > v.stepCount || step.record >= v.recordCount) return false;
    }
    for (uint32_t r = 0; r < v.recordCount; ++r)
        for (size_t i = 0; i < kPartCount; ++i)
            if (uint64_t(v.records[r].offset[i]) + v.records[r].length[i] > v.poolLength) return false;
    return true;
}

void unmapIndex(Store& s) REQUIRES(s.mutex) {
    if (s.whole == &s.wholeView && !s.index) s.whole = nullptr;
    if (s.mapped.base) munmap(s.mapped.base, s.mapped.length);
    s.mapped = MappedIndex{};
}

// Maps the index file at path for the data of the generation given (read whole
// into memory) and puts it in place; leaves it aside when that data is closed, an
// index is in place already, or the file is not that data's, whole. The file is
// read and checked without the store's lock: queries go on meanwhile.
bool mapIndex(Store& s, const std::string& path, unsigned generation) {
    // Never through a link, as the package's files are found.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat info {};
    void* base = MAP_FAILED;
    size_t length = 0;
    if (::fstat(fd, &info) == 0 && info.st_size >= static_cast<off_t>(sizeof(IndexFileHeader))) {
        length = static_cast<size_t>(info.st_size);
        // Every page at once: the checks below read them all.
        base = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    }
    ::close(fd);
    if (base == MAP_FAILED) return false;
    const char* bytes = static_cast<const char*>(base);
    IndexFileHeader header;
    std::memcpy(&header, bytes, sizeof(header));
    const IndexFileLayout layout = layoutOf(header);
    bool usable = std::memcmp(header.magic, kIndexMagic, sizeof(kIndexMagic)) == 0 && header.version == kIndexVersion &&
                  header.layout == kIndexLayout && layout.length == length &&
                  header.bodyHash == hashBytes(bytes + sizeof(header), length - sizeof(header)) &&
                  holdsTogether(viewAt(bytes, header, layout));
    if (usable) {
        platform::MutexLock lock(s.mutex);
        usable = s.generation == generation && s.handle && !s.whole && s.source->kind == VL_SOURCE_MEMORY &&
                 header.dataLength == static_cast<uint64_t>(s.source->length) &&
                 header.dataHash == hashBytes(s.source->handle, static_cast<size_t>(s.source->length));
        if (usable) {
            s.mapped = {base, length, viewAt(bytes, header, layout)};
            useWhole(s, s.mapped.view);
        }
    }
    if (!usable) munmap(base, length);
    return usable;
}

// Maps the index file (see mapIndex); when it is left aside, the data's handle of that
// generation is opened again with the decoded tables that the buckets' queries read.
void placeIndex(Store& s, const std::string& path, unsigned generation) {
    if (mapIndex(s, path, generation)) return;
    platform::MutexLock lock(s.mutex);
    if (s.generation != generation || !s.handle || s.whole || !s.tablesLater) return;
    s.tablesLater = false;
    if (vl_handle* tabled = vl_open(s.source, 1)) {
        vl_close(s.handle);
        s.handle = tabled;
    }
}

// The index as its file holds it.
std::string indexFileOf(const AttrIndex& index, const void* data, size_t dataLength) {
    IndexFileHeader header;
    std::memcpy(header.magic, kIndexMagic, sizeof(kIndexMagic));
    header.version = kIndexVersion;
    header.layout = kIndexLayout;
    header.dataLength = dataLength;
    header.dataHash = hashBytes(data, dataLength);
    const size_t counts[6] = {index.nodes.size(), index.entries.size(), index.texts.size(),
                              index.steps.size(), index.records.size(), index.pool.size()};
    for (int i = 0; i < 6; ++i) header.counts[i] = static_cast<uint32_t>(counts[i]);
    const IndexFileLayout layout = layoutOf(header);
    std::string file(layout.length, '\0');
    const void* arrays[6] = {index.nodes.data(), index.entries.data(), index.texts.data(),
                             index.steps.data(), index.records.data(), index.pool.data()};
    const size_t sizes[6] = {sizeof(IndexNode), sizeof(uint32_t), 1, sizeof(IndexStep), sizeof(IndexRecord), 1};
    for (int i = 0; i < 6; ++i)
        if (counts[i]) std::memcpy(file.data() + layout.offsets[i], arrays[i], counts[i] * sizes[i]);
    header.bodyHash = hashBytes(file.data() + sizeof(header), file.size() - sizeof(header));
    std::memcpy(file.data(), &header, sizeof(header));
    return file;
}

}  // namespace

bool writeAttributionIndex(const std::string& dataPath, const std::string& indexPath, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::string data;
    {
        FILE* in = std::fopen(dataPath.c_str(), "rb");
        if (!in) return fail("cannot open " + dataPath);
        char buffer[1 << 16];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), in)) > 0) data.append(buffer, n);
        const bool readError = std::ferror(in) != 0;
        std::fclose(in);
        if (readError) return fail("cannot read " + dataPath);
    }
    vl_data_source source{};
    source.kind = VL_SOURCE_MEMORY;
    source.length = static_cast<int64_t>(data.size());
    source.handle = data.data();
    EntryTexts texts;
    if (data.empty() || !enumerateEntries(&source, texts)) return fail(dataPath + " is not attribution data");
    std::unique_ptr<AttrIndex> index = makeIndex(texts);
    if (index->nodes.size() > UINT32_MAX || index->steps.size() > UINT32_MAX || index->pool.size() > UINT32_MAX)
        return fail(dataPath + " is too large for an index file");
    const std::string file = indexFileOf(*index, data.data(), data.size());
    const std::string temporary = indexPath + ".part";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return fail("cannot write " + temporary);
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), indexPath.c_str()) != 0) {
        std::remove(temporary.c_str());
        return fail("cannot write " + indexPath);
    }
    return true;
}

AttrPartsView viewOf(const AttrParts& parts) {
    return {parts.country,
            {parts.area[0], parts.area[1], parts.area[2], parts.area[3]},
            parts.telecom,
            parts.areaCode,
            parts.yellowPage};
}

bool buildAttributionIndex() { return buildIndex(store(), nullptr); }

bool isAttributionIndexBuilt() {
    Store& s = store();
    platform::MutexLock lock(s.mutex);
    return s.whole != nullptr;
}

bool queryNumberAttribution(const std::string& number, AttrResult& result) {
    result.items.clear();
    Store& s = store();
    DueBuild due;
    {
        platform::MutexLock lock(s.mutex);
        // The index's walk, or until it is built, the same walk through the number's bucket.
        const BucketStart* bucket = s.handle && !s.whole ? bucketFor(s, number, due) : nullptr;
        if (bucket) {
            s.flat.count = 0;
            walk(bucket->index->view(), number, mergeNodeItems, &s.flat);
        }
        if (bucket || runQuery(s, number)) {
            for (size_t i = 0; i < s.flat.count; ++i)
                result.items.insert_or_assign(s.flat.entries[i].first, s.flat.entries[i].second);
        }
    }
    handOver(due);
    return !result.items.empty();
}

bool withAttributionParts(const std::string& number, void (*use)(const AttrPartsView& parts, bool found, void* context),
                          void* context) {
    Store& s = store();
    DueBuild due;
    bool found = false;
    {
        platform::MutexLock lock(s.mutex);
        // The index's answer, or until one is in place, its bucket's (the same).
        const BucketStart* bucket = s.handle && !s.whole ? bucketFor(s, number, due) : nullptr;
        if (s.handle && (s.whole || bucket)) {
            const IndexView bucketView = bucket ? bucket->index->view() : IndexView{};
            const IndexView& index = s.whole ? *s.whole : bucketView;
            const IndexRecord& record = s.whole ? recordOf(*s.whole, number) : recordOf(*bucket, number);
            found = record.found != 0;
            use(partsAt(index, record), found, context);
        } else {
            if (!runQuery(s, number)) s.flat.count = 0;
            thread_local AttrParts parts;
            assignParts(s.flat, parts);
            found = s.flat.count > 0;
            use(viewOf(parts), found, context);
        }
    }
    handOver(due);
    return found;
}

}  // namespace tallis
