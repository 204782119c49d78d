#include "tallis/number/PhoneNumberCache.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "platform/base/Mutex.h"

#include "tallis/number/Option.h"
#include "tallis/number/PhoneNumber.h"

namespace tallis {

namespace {

struct Cache {
    platform::Mutex mutex;
    std::unordered_map<std::string, PhoneNumberPtr> objects GUARDED_BY(mutex);
};

// Never destroyed: other threads may still fetch numbers while the process exits.
Cache& cache() {
    static Cache* instance = new Cache();
    return *instance;
}

std::string cacheKey(const std::string& number, int numberType) {
    if (numberType == 1)
        return Option::getInstance()->getInstancePointer()->networkOperatorInfoOfThread().areaCode + number;
    return "f" + number;
}

// A number dialled with an IP-call prefix in front of a "+" form becomes the
// rest, with the prefix as its service number.
std::shared_ptr<PhoneNumber> build(const std::string& number, int numberType) {
    auto built = std::make_shared<PhoneNumber>(number, numberType);
    if (!built->hasIpPrefix()) return built;
    const PhoneRulePtr home = built->getHomeRule();
    const std::string prefix = home->getIpPrefix(built->getNormalizedNumber());
    auto rest = std::make_shared<PhoneNumber>(home->stripIpPrefix(built->getNormalizedNumber()), numberType);
    if (!home->startsWithPlus(rest->getNormalizedNumber())) return built;
    rest->setServiceNumber(prefix);
    return rest;
}

}  // namespace

namespace {
std::atomic<uint64_t> gGeneration{0};
}  // namespace

PhoneNumberPtr getCachedPhoneNumber(const std::string& number, int numberType) {
    const std::string key = cacheKey(number, numberType);
    Cache& c = cache();
    {
        platform::MutexLock lock(c.mutex);
        auto found = c.objects.find(key);
        if (found != c.objects.end()) return found->second;
    }
    // Built outside the lock; a concurrent builder of the same key may win.
    PhoneNumberPtr built = build(number, numberType);
    platform::MutexLock lock(c.mutex);
    return c.objects.emplace(key, std::move(built)).first->second;
}

namespace {

// The table of normalised forms: open addressing with linear probing over slots
// of one cache line, each holding the key and its form inline. A reader
// takes no lock and writes nothing. A slot is written at most once per cache
// generation (nothing is removed within one), under the writers' lock, and is
// stamped with the generation it holds: a slot stamped with another one is free,
// so a clear costs nothing here. A reader checks the stamp before and after it
// copies the slot (a sequence lock), and treats a slot being written as a miss.
// A table that grows is replaced, and the old one is kept for readers still in it.
constexpr size_t kSlotWords = 6;  // the key's words, then the form's bytes
constexpr size_t kSlotBytes = kSlotWords * 8;

struct alignas(64) FormSlot {         // one cache line
    std::atomic<uint64_t> stamp{0};   // 2 × (generation + 1) when set, 1 more while written, else free
    std::atomic<uint64_t> header{0};  // as FormKey's, with the form's length
    std::atomic<uint64_t> words[kSlotWords] = {};
};

// Large tables sit on huge pages where the system gives them: a look-up then
// costs one cache miss and no page walk.
constexpr size_t kHugePage = size_t(2) << 20;

static_assert(sizeof(FormSlot) == 64);

struct FormTable {
    explicit FormTable(size_t capacity) : mask(capacity - 1) {
        const size_t bytes = capacity * sizeof(FormSlot);
        const size_t align = bytes >= kHugePage ? kHugePage : alignof(FormSlot);
        memory = std::aligned_alloc(align, bytes);
        if (!memory) throw std::bad_alloc();
        if (align == kHugePage) madvise(memory, bytes, MADV_HUGEPAGE);  // a hint; without it, small pages
        slots = new (memory) FormSlot[capacity];
    }
    ~FormTable() {
        std::destroy_n(slots, mask + 1);
        std::free(memory);
    }
    FormTable(const FormTable&) = delete;
    FormTable& operator=(const FormTable&) = delete;

    const size_t mask;
    void* memory = nullptr;
    FormSlot* slots = nullptr;
    size_t used = 0;  // slots set in usedGeneration (writers only)
    uint64_t usedGeneration = 0;
};

// A key in whole words (see makeFormKey) with its header.
struct FormKey {
    uint64_t words[kSlotWords] = {};
    size_t wordCount = 0;
    uint64_t header = 0;  // hash (upper 24 bits), type, lengths, word count; the form length left 0
};

constexpr size_t kFirstCapacity = 1024;
constexpr size_t kMaxCapacity = size_t(1) << 18;

struct Forms {
    std::atomic<FormTable*> table{nullptr};
    platform::Mutex mutex;                                             // writers
    std::vector<std::unique_ptr<FormTable>> tables GUARDED_BY(mutex);  // the current one last
};

Forms& forms() {
    static Forms* instance = new Forms();  // never destroyed, as the object cache
    return *instance;
}

uint64_t stampOf(uint64_t generation) { return 2 * (generation + 1); }

// False when the key does not fit a slot; such numbers go to the object cache every time.
uint64_t load64(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

uint32_t load32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The text as words read straight from it (no byte stores that a word load
// would wait for): given its length, the words tell the text exactly. Longer
// texts end with a word that overlaps the one before. Appends at `next`.
void appendWords(const char* p, size_t n, FormKey& key, size_t& next) {
    if (n == 0) return;
    if (n < 4) {
        key.words[next++] = uint64_t(static_cast<unsigned char>(p[0])) |
                            uint64_t(static_cast<unsigned char>(p[n / 2])) << 8 |
                            uint64_t(static_cast<unsigned char>(p[n - 1])) << 16;
    } else if (n <= 8) {
        key.words[next++] = uint64_t(load32(p)) | uint64_t(load32(p + n - 4)) << 32;
    } else if (n <= 16) {  // most numbers: two words, no loop
        key.words[next++] = load64(p);
        key.words[next++] = load64(p + n - 8);
    } else {
        const size_t count = (n + 7) / 8;
        for (size_t i = 0; i + 1 < count; ++i) key.words[next++] = load64(p + 8 * i);
        key.words[next++] = load64(p + n - 8);
    }
}

size_t wordsFor(size_t n) { return n < 4 ? (n ? 1 : 0) : (n <= 8 ? 1 : (n + 7) / 8); }

// The key: number type, the network's area code for type 1 (as in the object
// cache's key), and the number. False when it does not fit a slot with a form;
// such numbers go to the object cache every time.
bool makeFormKey(const std::string& number, int numberType, FormKey& key) {
    const std::string* area = nullptr;
    if (numberType == 1) area = &Option::getInstance()->getInstancePointer()->networkOperatorInfoOfThread().areaCode;
    const size_t areaSize = area ? area->size() : 0;
    if (number.size() > 0xFF || areaSize > 0xFF) return false;
    if (wordsFor(number.size()) + wordsFor(areaSize) >= kSlotWords) return false;
    size_t next = 0;
    if (area) appendWords(area->data(), areaSize, key, next);
    appendWords(number.data(), number.size(), key, next);
    key.wordCount = next;
    // The object cache tells type 1 from every other type only.
    const uint64_t type = numberType == 1 ? 1 : 0;
    uint64_t h = (number.size() | areaSize << 8 | type << 16) * 0x9E3779B97F4A7C15ull;
    // Every word, unused ones being 0: a fixed number of rounds and no branch.
    for (size_t i = 0; i < kSlotWords - 1; ++i) {
        h = (h ^ key.words[i]) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
    }
    // Hash, then what tells two keys of the same words apart: type, area and number length.
    key.header = (h & ~uint64_t(0xFFFFFFFFFF)) | type << 32 | uint64_t(areaSize) << 24 | uint64_t(number.size()) << 16 |
                 uint64_t(next) << 8;
    return true;
}

size_t slotIndex(uint64_t header, size_t mask) { return static_cast<size_t>(header >> 40) & mask; }

// True with the form's place in `words` when the key's slot is found set and whole.
bool findForm(const FormTable& table, const FormKey& key, uint64_t generation, uint64_t (&words)[kSlotWords],
              size_t& formLength) {
    const uint64_t live = stampOf(generation);
    for (size_t i = slotIndex(key.header, table.mask), probes = 0; probes <= table.mask;
         i = (i + 1) & table.mask, ++probes) {
        const FormSlot& slot = table.slots[i];
        const uint64_t stamp = slot.stamp.load(std::memory_order_acquire);
        if (stamp != live) return false;  // free, or being written: the key is not further on
        const uint64_t header = slot.header.load(std::memory_order_relaxed);
        if ((header & ~uint64_t(0xFF)) != key.header) continue;
        for (size_t w = 0; w < kSlotWords; ++w) words[w] = slot.words[w].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (slot.stamp.load(std::memory_order_relaxed) != stamp) return false;
        uint64_t differ = 0;
        for (size_t w = 0; w < kSlotWords - 1; ++w) differ |= w < key.wordCount ? words[w] ^ key.words[w] : 0;
        if (differ) continue;
        formLength = header & 0xFF;
        return true;
    }
    return false;
}

// Writes the slot (writers' lock held); the form already fits.
void writeSlot(FormSlot& slot, uint64_t stamp, uint64_t header, const uint64_t* words) {
    slot.stamp.store(stamp + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    slot.header.store(header, std::memory_order_relaxed);
    for (size_t w = 0; w < kSlotWords; ++w) slot.words[w].store(words[w], std::memory_order_relaxed);
    slot.stamp.store(stamp, std::memory_order_release);
}

// The free slot for the header in the table, or null when the key is there already.
FormSlot* freeSlotFor(FormTable& table, uint64_t header, const uint64_t* keyWords, size_t keyWordCount, uint64_t live) {
    for (size_t i = slotIndex(header, table.mask);; i = (i + 1) & table.mask) {
        FormSlot& slot = table.slots[i];
        if (slot.stamp.load(std::memory_order_relaxed) != live) return &slot;
        if ((slot.header.load(std::memory_order_relaxed) & ~uint64_t(0xFF)) != (header & ~uint64_t(0xFF))) continue;
        bool same = true;
        for (size_t w = 0; w < keyWordCount && same; ++w)
            same = slot.words[w].load(std::memory_order_relaxed) == keyWords[w];
        if (same) return nullptr;
    }
}

void rememberForm(const FormKey& key, uint64_t generation, const std::string& form) {
    const size_t keyWords = key.wordCount;
    if (form.size() > 0xFF || keyWords * 8 + form.size() > kSlotBytes) return;
    uint64_t words[kSlotWords] = {};
    std::memcpy(words, key.words, keyWords * 8);
    std::memcpy(reinterpret_cast<char*>(words + keyWords), form.data(), form.size());
    const uint64_t header = key.header | form.size();
    const uint64_t live = stampOf(generation);

    Forms& f = forms();
    platform::MutexLock lock(f.mutex);
    // A form of an earlier generation is not kept (it would never be read).
    if (generation != gGeneration.load(std::memory_order_acquire)) return;
    FormTable* table = f.tables.empty() ? nullptr : f.tables.back().get();
    if (table && table->usedGeneration != generation) {
        table->usedGeneration = generation;
        table->used = 0;
    }
    const size_t capacity = table ? table->mask + 1 : 0;
    if (!table || (table->used + 1) * 2 > capacity) {
        if (capacity >= kMaxCapacity) return;  // full: these numbers go to the object cache
        auto grown = std::make_unique<FormTable>(table ? capacity * 2 : kFirstCapacity);
        grown->usedGeneration = generation;
        if (table) {
            for (size_t i = 0; i < capacity; ++i) {
                const FormSlot& old = table->slots[i];
                if (old.stamp.load(std::memory_order_relaxed) != live) continue;
                uint64_t oldWords[kSlotWords];
                for (size_t w = 0; w < kSlotWords; ++w) oldWords[w] = old.words[w].load(std::memory_order_relaxed);
                const uint64_t oldHeader = old.header.load(std::memory_order_relaxed);
                const size_t oldKeyWords = (oldHeader >> 8) & 0xFF;
                if (FormSlot* slot = freeSlotFor(*grown, oldHeader, oldWords, oldKeyWords, live)) {
                    writeSlot(*slot, live, oldHeader, oldWords);
                    ++grown->used;
                }
            }
        }
        table = grown.get();
        f.tables.push_back(std::move(grown));
        f.table.store(table, std::memory_order_release);
    }
    if (FormSlot* slot = freeSlotFor(*table, header, words, keyWords, live)) {
        writeSlot(*slot, live, header, words);
        ++table->used;
    }
}

}  // namespace

std::string getCachedNormalizedNumber(const std::string& number, int numberType) {
    FormKey key;
    if (!makeFormKey(number, numberType, key)) return getCachedPhoneNumber(number, numberType)->getNormalizedNumber();
    // Read before the object: a form found after a clear is never kept for the new generation.
    const uint64_t generation = gGeneration.load(std::memory_order_acquire);
    if (const FormTable* table = forms().table.load(std::memory_order_acquire)) {
        uint64_t words[kSlotWords];
        size_t length = 0;
        if (findForm(*table, key, generation, words, length))
            return std::string(reinterpret_cast<const char*>(words + key.wordCount), length);
    }
    std::string form = getCachedPhoneNumber(number, numberType)->getNormalizedNumber();
    rememberForm(key, generation, form);
    return form;
}

void clearPhoneNumberCache() {
    std::unordered_map<std::string, PhoneNumberPtr> dropped;
    Cache& c = cache();
    {
        platform::MutexLock lock(c.mutex);
        dropped.swap(c.objects);
    }
    // After the clear: a reader that sees the new value finds no object of the old options.
    gGeneration.fetch_add(1, std::memory_order_acq_rel);
    // The cache's shares are released here, outside the lock.
}

uint64_t phoneNumberCacheGeneration() { return gGeneration.load(std::memory_order_acquire); }

size_t phoneNumberCacheSize() {
    Cache& c = cache();
    platform::MutexLock lock(c.mutex);
    return c.objects.size();
}

}  // namespace tallis
