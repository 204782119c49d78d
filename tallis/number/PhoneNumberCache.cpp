#include "tallis/number/PhoneNumberCache.h"

#include <sys/mman.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/base/Mutex.h"

#include "tallis/number/NumberAttribution.h"
#include "tallis/number/Option.h"
#include "tallis/number/PhoneNumber.h"
#include "tallis/number/PhoneRule.h"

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

// The key into `key`, whose buffer a thread reuses from one look-up to the next.
void cacheKey(const std::string& number, int numberType, std::string& key) {
    if (numberType == 1)
        key.assign(Option::getInstance()->getInstancePointer()->networkOperatorInfoOfThread().areaCode);
    else
        key.assign("f");
    key.append(number);
}

// A number dialled with an IP-call prefix in front of a "+" form becomes the
// rest, with the prefix as its service number. The prefix is dialled first, so a
// number written with the trunk prefix has none, even when its "+86" form begins
// like one ("010 1930 7748" is a Beijing line, not 10193 in front of 7748).
// `make(number, numberType)` makes an object and returns a pointer to it.
template <class Make>
auto buildWith(const std::string& number, int numberType, Make make) {
    auto built = make(number, numberType);
    if (!built->hasIpPrefix()) return built;
    const PhoneRulePtr home = built->getHomeRule();
    if (home->isNationalForm(home->stripSeparators(number))) return built;
    const std::string prefix = home->getIpPrefix(built->getNormalizedNumber());
    auto rest = make(home->stripIpPrefix(built->getNormalizedNumber()), numberType);
    if (!home->startsWithPlus(rest->getNormalizedNumber())) return built;
    rest->setServiceNumber(prefix);
    return rest;
}

std::shared_ptr<PhoneNumber> build(const std::string& number, int numberType) {
    return buildWith(number, numberType,
                     [](const std::string& n, int type) { return std::make_shared<PhoneNumber>(n, type); });
}

}  // namespace

namespace {
std::atomic<uint64_t> gGeneration{0};
}  // namespace

namespace {

// The cached object, or null. `lookedUp` is left holding the key (this thread's, reused
// so that a hit allocates nothing).
PhoneNumberPtr findCached(const std::string& number, int numberType, std::string& lookedUp) {
    cacheKey(number, numberType, lookedUp);
    Cache& c = cache();
    platform::MutexLock lock(c.mutex);
    auto found = c.objects.find(lookedUp);
    return found != c.objects.end() ? found->second : nullptr;
}

}  // namespace

PhoneNumberPtr getCachedPhoneNumber(const std::string& number, int numberType) {
    thread_local std::string lookedUp;
    if (auto found = findCached(number, numberType, lookedUp)) return found;
    const std::string key = lookedUp;  // the building below may look numbers up too
    // Built outside the lock; a concurrent builder of the same key may win.
    PhoneNumberPtr built = build(number, numberType);
    Cache& c = cache();
    platform::MutexLock lock(c.mutex);
    return c.objects.emplace(key, std::move(built)).first->second;
}

namespace {

// The cached object, else one built and not kept.
PhoneNumberPtr cachedOrBuilt(const std::string& number, int numberType) {
    thread_local std::string lookedUp;
    if (auto found = findCached(number, numberType, lookedUp)) return found;
    return build(number, numberType);
}

// The table of normalised forms: open addressing with linear probing over slots
// of one cache line, each holding the key and its form inline. A reader
// takes no lock and writes nothing. A slot is written at most once per cache
// generation (nothing is removed within one), under the writers' lock, and is
// stamped with the generation it holds: a slot stamped with another one is free,
// so a clear costs nothing here. A reader checks the stamp before and after it
// copies the slot (a sequence lock), and treats a slot being written as a miss.
// A table that grows is replaced, and the old one is kept for readers still in it.
constexpr size_t kSlotWords = 6;  // the key's words, then the form's bytes

// The probing of the open-addressed tables here (the forms' and the dial pad's):
// the slots from the key's home on, each after the one before and round to the
// first, until `ends` says a slot ends the search; that slot, or kNoSlot when
// every slot was seen.
constexpr size_t kNoSlot = SIZE_MAX;
template <class Ends>
inline __attribute__((always_inline)) size_t probeSlots(size_t home, size_t mask, Ends ends) {
    for (size_t i = home & mask, seen = 0; seen <= mask; i = (i + 1) & mask, ++seen)
        if (ends(i)) return i;
    return kNoSlot;
}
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

// The compact table of forms, in front of the wide one: numbers of digits and
// "+" alone, of up to 16 characters with their key, written as 4-bit codes (a
// digit d as d + 1, "+" as 11, 0 ending the text), sixteen to a word. Slots hold
// the key's word and the form's word, four to a bucket of one cache line: the
// forms of 100,000 numbers fit in 2 MB (one huge page) instead of 16, and a
// look-up reads one line and compares its four keys without a branch. A key goes
// to the first free slot of its bucket, or of the next one when that is full.
// Readers take no lock and write nothing; writers hold the forms' lock. A slot is
// free while its key is 0, written once (the form, then the key) and freed only
// by a clear, which frees every slot of the current table before the generation
// moves. A reader checks the key again after it reads the form, so a slot freed
// and written again meanwhile reads as a miss. A table that grows is replaced,
// and the old one is kept for readers still in it.
constexpr uint64_t kPlusCode = 11;
constexpr uint64_t kAreaMark = 12;        // between the area code and the number in a type-1 key
constexpr unsigned kPackedFirstBits = 8;  // buckets
constexpr unsigned kPackedMaxBits = 18;   // 16 MB

struct alignas(64) PackedBucket {
    std::atomic<uint64_t> keys[4] = {};  // 0 while free; filled in order
    std::atomic<uint64_t> forms[4] = {};
};

static_assert(sizeof(PackedBucket) == 64);

struct PackedTable {
    explicit PackedTable(unsigned bits) : shift(64 - bits), mask((size_t(1) << bits) - 1) {
        const size_t bytes = (mask + 1) * sizeof(PackedBucket);
        const size_t align = bytes >= kHugePage ? kHugePage : alignof(PackedBucket);
        memory = std::aligned_alloc(align, bytes);
        if (!memory) throw std::bad_alloc();
        if (align == kHugePage) madvise(memory, bytes, MADV_HUGEPAGE);
        buckets = new (memory) PackedBucket[mask + 1];
    }
    ~PackedTable() {
        std::destroy_n(buckets, mask + 1);
        std::free(memory);
    }
    PackedTable(const PackedTable&) = delete;
    PackedTable& operator=(const PackedTable&) = delete;

    size_t home(uint64_t key) const {
        return static_cast<size_t>(((key ^ (key >> 32)) * 0x9E3779B97F4A7C15ull) >> shift);
    }
    size_t slots() const { return 4 * (mask + 1); }

    const unsigned shift;
    const size_t mask;
    void* memory = nullptr;
    PackedBucket* buckets = nullptr;
    size_t used = 0;  // writers only
};

// Read by every look-up: no function-local guard on the way.
std::atomic<PackedTable*> gPackedTable{nullptr};

constexpr size_t kFirstCapacity = 1024;
constexpr size_t kMaxCapacity = size_t(1) << 18;

struct Forms {
    std::atomic<FormTable*> table{nullptr};
    platform::Mutex mutex;                                                     // writers
    std::vector<std::unique_ptr<FormTable>> tables GUARDED_BY(mutex);          // the current one last
    std::vector<std::unique_ptr<PackedTable>> packedTables GUARDED_BY(mutex);  // the same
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
bool makeFormKey(const std::string& number, const std::string* area, FormKey& key) {
    const size_t areaSize = area ? area->size() : 0;
    if (number.size() > 0xFF || areaSize > 0xFF) return false;
    if (wordsFor(number.size()) + wordsFor(areaSize) >= kSlotWords) return false;
    size_t next = 0;
    if (area) appendWords(area->data(), areaSize, key, next);
    appendWords(number.data(), number.size(), key, next);
    key.wordCount = next;
    // The object cache tells type 1 from every other type only.
    const uint64_t type = area ? 1 : 0;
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
    bool found = false;
    probeSlots(slotIndex(key.header, table.mask), table.mask, [&](size_t i) {
        const FormSlot& slot = table.slots[i];
        const uint64_t stamp = slot.stamp.load(std::memory_order_acquire);
        if (stamp != live) return true;  // free, or being written: the key is not further on
        const uint64_t header = slot.header.load(std::memory_order_relaxed);
        if ((header & ~uint64_t(0xFF)) != key.header) return false;
        for (size_t w = 0; w < kSlotWords; ++w) words[w] = slot.words[w].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (slot.stamp.load(std::memory_order_relaxed) != stamp) return true;
        uint64_t differ = 0;
        for (size_t w = 0; w < kSlotWords - 1; ++w) differ |= w < key.wordCount ? words[w] ^ key.words[w] : 0;
        if (differ) return false;
        formLength = header & 0xFF;
        found = true;
        return true;
    });
    return found;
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
    bool free = false;
    const size_t at = probeSlots(slotIndex(header, table.mask), table.mask, [&](size_t i) {
        const FormSlot& slot = table.slots[i];
        if (slot.stamp.load(std::memory_order_relaxed) != live) return free = true;
        if ((slot.header.load(std::memory_order_relaxed) & ~uint64_t(0xFF)) != (header & ~uint64_t(0xFF))) return false;
        bool same = true;
        for (size_t w = 0; w < keyWordCount && same; ++w)
            same = slot.words[w].load(std::memory_order_relaxed) == keyWords[w];
        return same;
    });
    return free ? &table.slots[at] : nullptr;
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

// The text in codes from the low end, or false when it is longer than 16 or has
// a character other than a digit or "+". Reads the text in whole words, as
// appendWords does; an empty text gives 0.
inline __attribute__((always_inline)) bool packText(const char* p, size_t n, uint64_t& out) {
    if (n > 16) return false;
#if defined(__SSE2__)
    uint64_t lo = 0;
    uint64_t hi = 0;
    if (n >= 8) {
        lo = load64(p);
        if (n > 8) hi = load64(p + n - 8) >> (8 * (16 - n));
    } else if (n >= 4) {
        lo = uint64_t(load32(p)) | uint64_t(load32(p + n - 4)) << (8 * (n - 4));  // overlapping bytes agree
    } else if (n > 0) {
        lo = uint64_t(static_cast<unsigned char>(p[0])) |
             uint64_t(static_cast<unsigned char>(p[n / 2])) << (8 * (n / 2)) |
             uint64_t(static_cast<unsigned char>(p[n - 1])) << (8 * (n - 1));
    }
    const __m128i text = _mm_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo));
    const __m128i digit =
        _mm_and_si128(_mm_cmpgt_epi8(text, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(text, _mm_set1_epi8('9' + 1)));
    const __m128i plus = _mm_cmpeq_epi8(text, _mm_set1_epi8('+'));
    if (static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(digit, plus))) != (1u << n) - 1) return false;
    const __m128i codes = _mm_or_si128(_mm_and_si128(digit, _mm_sub_epi8(text, _mm_set1_epi8('0' - 1))),
                                       _mm_and_si128(plus, _mm_set1_epi8(kPlusCode)));
    // Each pair of codes into one byte, the first in the low half.
    const __m128i pairs = _mm_or_si128(_mm_and_si128(codes, _mm_set1_epi16(0xFF)), _mm_srli_epi16(codes, 4));
    out = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(pairs, pairs)));
    return true;
#else
    uint64_t word = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = p[i];
        uint64_t code;
        if (c >= '0' && c <= '9')
            code = uint64_t(c - '0' + 1);
        else if (c == '+')
            code = kPlusCode;
        else
            return false;
        word |= code << (4 * i);
    }
    out = word;
    return true;
#endif
}

// The compact key: the number, after the network's area code and a mark for
// type 1 (the object cache's key). False when it does not fit.
bool packKey(const std::string& number, const std::string* area, uint64_t& key) {
    uint64_t digits;
    if (number.empty() || !packText(number.data(), number.size(), digits)) return false;
    if (!area) {
        key = digits;
        return true;
    }
    uint64_t areaCodes;
    const size_t a = area->size();
    if (a + 1 + number.size() > 16 || !packText(area->data(), a, areaCodes)) return false;
    key = areaCodes | kAreaMark << (4 * a) | digits << (4 * (a + 1));
    return true;
}

// The text of a form's word (not 0). Built in the string's own buffer without
// a copy whose length the word decides: a look-up then has no branch on what
// it read from the table.
inline __attribute__((always_inline)) std::string unpackText(uint64_t word) {
    const size_t n = (67 - static_cast<size_t>(__builtin_clzll(word))) / 4;
    std::string out(15, '\0');
    if (n > 15) out.push_back('\0');
#if defined(__SSE2__)
    const __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(word));
    const __m128i low = _mm_set1_epi8(0x0F);
    const __m128i codes = _mm_unpacklo_epi8(_mm_and_si128(bytes, low), _mm_and_si128(_mm_srli_epi16(bytes, 4), low));
    const __m128i plus = _mm_cmpeq_epi8(codes, _mm_set1_epi8(kPlusCode));
    const __m128i end = _mm_cmpeq_epi8(codes, _mm_setzero_si128());
    const __m128i digits = _mm_add_epi8(codes, _mm_set1_epi8('0' - 1));
    // Sixteen characters at once. Past the end of a text of 15 or fewer they
    // are 0, so the terminator of a string of 15 stays 0.
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(out.data()),
        _mm_or_si128(_mm_andnot_si128(_mm_or_si128(plus, end), digits), _mm_and_si128(plus, _mm_set1_epi8('+'))));
#else
    for (size_t i = 0; i < n; ++i) {
        const uint64_t code = (word >> (4 * i)) & 0xF;
        out[i] = code == kPlusCode ? '+' : static_cast<char>('0' + code - 1);
    }
#endif
    out.resize(n);
    return out;
}

// Bit s set when key s equals the key. Vector compares where there are: the
// compiler then makes no branch of them, and the slot a key sits in (which
// varies at random) costs no misprediction.
inline __attribute__((always_inline)) unsigned matchMask(uint64_t k0, uint64_t k1, uint64_t k2, uint64_t k3,
                                                         uint64_t key) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi64x(static_cast<long long>(key));
    __m128i low = _mm_cmpeq_epi32(_mm_set_epi64x(static_cast<long long>(k1), static_cast<long long>(k0)), wanted);
    __m128i high = _mm_cmpeq_epi32(_mm_set_epi64x(static_cast<long long>(k3), static_cast<long long>(k2)), wanted);
    // A word is equal when both its halves are.
    low = _mm_and_si128(low, _mm_shuffle_epi32(low, _MM_SHUFFLE(2, 3, 0, 1)));
    high = _mm_and_si128(high, _mm_shuffle_epi32(high, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<unsigned>(_mm_movemask_pd(_mm_castsi128_pd(low)) | _mm_movemask_pd(_mm_castsi128_pd(high)) << 2);
#else
    return unsigned(k0 == key) | unsigned(k1 == key) << 1 | unsigned(k2 == key) << 2 | unsigned(k3 == key) << 3;
#endif
}

// Looks the key up in one bucket: 1 when found whole (with its form's word),
// 0 when not there nor further on, -1 when the key may be in a later bucket.
inline __attribute__((always_inline)) int findInBucket(const PackedBucket& bucket, uint64_t key, uint64_t& form) {
    const uint64_t k0 = bucket.keys[0].load(std::memory_order_acquire);
    const uint64_t k1 = bucket.keys[1].load(std::memory_order_acquire);
    const uint64_t k2 = bucket.keys[2].load(std::memory_order_acquire);
    const uint64_t k3 = bucket.keys[3].load(std::memory_order_acquire);
    const unsigned match = matchMask(k0, k1, k2, k3, key);
    if (match) {
        const int s = __builtin_ctz(match);
        form = bucket.forms[s].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        return bucket.keys[s].load(std::memory_order_relaxed) == key;
    }
    return k3 == 0 ? 0 : -1;  // a bucket with room: the key is not further on
}

// The buckets after the key's own, when that one is full.
__attribute__((noinline)) bool findPackedFurther(const PackedTable& table, uint64_t key, uint64_t& form) {
    for (size_t i = (table.home(key) + 1) & table.mask, probes = 1; probes <= table.mask;
         i = (i + 1) & table.mask, ++probes) {
        const int found = findInBucket(table.buckets[i], key, form);
        if (found >= 0) return found;
    }
    return false;
}

// True with the form's word when the key's slot is found whole.
inline __attribute__((always_inline)) bool findPacked(const PackedTable& table, uint64_t key, uint64_t& form) {
    const int found = findInBucket(table.buckets[table.home(key)], key, form);
    return found >= 0 ? found : findPackedFurther(table, key, form);
}

// Writers' lock held: writes the key's slot, unless the key is there already. False when it was.
bool writePacked(PackedTable& table, uint64_t key, uint64_t form) {
    for (size_t i = table.home(key);; i = (i + 1) & table.mask) {
        PackedBucket& bucket = table.buckets[i];
        for (int s = 0; s < 4; ++s) {
            const uint64_t k = bucket.keys[s].load(std::memory_order_relaxed);
            if (k == key) return false;
            if (k != 0) continue;
            // Pairs with a reader's fence after it reads the form: a reader that
            // sees this form then sees the clear that freed the slot, when one did.
            std::atomic_thread_fence(std::memory_order_release);
            bucket.forms[s].store(form, std::memory_order_relaxed);
            bucket.keys[s].store(key, std::memory_order_release);
            ++table.used;
            return true;
        }
    }
}

void rememberPacked(uint64_t key, uint64_t generation, uint64_t form) {
    Forms& f = forms();
    platform::MutexLock lock(f.mutex);
    // A form of an earlier generation is not kept: the clear that moved it freed the table.
    if (generation != gGeneration.load(std::memory_order_acquire)) return;
    PackedTable* table = f.packedTables.empty() ? nullptr : f.packedTables.back().get();
    if (!table || (table->used + 1) * 4 > table->slots() * 3) {
        const unsigned bits = table ? 65 - table->shift : kPackedFirstBits;
        if (bits > kPackedMaxBits) return;  // full: these numbers go to the object cache
        auto grown = std::make_unique<PackedTable>(bits);
        if (table) {
            for (size_t i = 0; i <= table->mask; ++i) {
                for (int s = 0; s < 4; ++s) {
                    const uint64_t k = table->buckets[i].keys[s].load(std::memory_order_relaxed);
                    if (k) writePacked(*grown, k, table->buckets[i].forms[s].load(std::memory_order_relaxed));
                }
            }
        }
        table = grown.get();
        f.packedTables.push_back(std::move(grown));
        gPackedTable.store(table, std::memory_order_release);
    }
    writePacked(*table, key, form);
}

// Every look-up the fast path below does not make, then the object on a miss.
__attribute__((noinline)) std::string normalizedNumberSlowly(const std::string& number, int numberType) {
    // The object cache tells type 1 from every other type only.
    const std::string* area = numberType == 1
                                  ? &Option::getInstance()->getInstancePointer()->networkOperatorInfoOfThread().areaCode
                                  : nullptr;
    // Read before the tables and the object: a form found after a clear is never kept for the new generation.
    const uint64_t generation = gGeneration.load(std::memory_order_acquire);
    uint64_t packed = 0;
    const bool compact = packKey(number, area, packed);
    if (compact) {
        uint64_t form;
        if (const PackedTable* table = gPackedTable.load(std::memory_order_acquire))
            if (findPacked(*table, packed, form)) return unpackText(form);
    }
    // Numbers that do not fit the compact table, and those whose form does not.
    FormKey key;
    const bool wide = makeFormKey(number, area, key);
    if (wide) {
        if (const FormTable* table = forms().table.load(std::memory_order_acquire)) {
            uint64_t words[kSlotWords];
            size_t length = 0;
            if (findForm(*table, key, generation, words, length))
                return std::string(reinterpret_cast<const char*>(words + key.wordCount), length);
        }
    }
    // The object is made for its form only and not kept: the forms of a launch's tens of
    // thousands of numbers are kept in the tables above, and their objects were not asked for.
    std::string form = cachedOrBuilt(number, numberType)->getNormalizedNumber();
    uint64_t packedForm;
    if (compact && !form.empty() && packText(form.data(), form.size(), packedForm)) {
        rememberPacked(packed, generation, packedForm);
    } else if (wide) {
        rememberForm(key, generation, form);
    }
    return form;
}

}  // namespace

// The usual case first, apart: a number of another type than 1 found in the
// compact table. Kept small (no frame for the other paths) so that the
// processor overlaps the table reads of consecutive calls.
std::string getCachedNormalizedNumber(const std::string& number, int numberType) {
    uint64_t key;
    uint64_t form;
    const PackedTable* table = gPackedTable.load(std::memory_order_acquire);
    if (numberType != 1 && table && !number.empty() && packText(number.data(), number.size(), key) &&
        findPacked(*table, key, form))
        return unpackText(form);
    return normalizedNumberSlowly(number, numberType);
}

namespace {

// The dial pad's forms by number: open addressing over one word a slot, the
// entry's index beside a tag of the key's hash, so that a look-up and the
// keeping of a number first seen read and write one cache line of the slots
// (the entry, which holds the key, is read only on a matching tag). Emptied
// lazily: a table whose cache or data generation has moved is emptied by the
// next look-up, with room for as many numbers as it held.
constexpr size_t kDialKeyLength = 32;                            // longer keys are not kept
constexpr unsigned kDialEntryBits = 17;                          // a slot's low bits: the entry
constexpr size_t kDialMaxEntries = size_t(1) << kDialEntryBits;  // then no more are kept
constexpr size_t kDialFirstSlots = 256;

struct DialEntry {
    uint8_t keyLength = 0;
    char key[kDialKeyLength];
    std::string localOrNormalized;
    uint32_t attributionAt = 0;  // in the table's texts
    uint32_t attributionLength = 0;
};

struct DialTable {
    platform::Mutex mutex;
    std::vector<uint32_t> slots GUARDED_BY(mutex);  // tag << kDialEntryBits | entry; 0: free
    // Four bits a slot, one set by each number kept (by the hash): a number whose bit is
    // clear is new, known from a table an eighth of the slots' size, which stays in the
    // processor's cache where the slots do not.
    std::vector<uint64_t> seen GUARDED_BY(mutex);
    std::vector<DialEntry> entries GUARDED_BY(mutex);
    // The entries' attribution texts one after the other: keeping one allocates nothing.
    std::string texts GUARDED_BY(mutex);
    uint64_t generation GUARDED_BY(mutex) = 0;
    unsigned dataGeneration GUARDED_BY(mutex) = 0;
};

DialTable& dialTable() {
    static DialTable* instance = new DialTable();  // never destroyed, as the object cache
    return *instance;
}

// The key, zero-filled to its whole buffer: the network's area code for type 1 (as
// in the object cache's key), a mark, then the number. False when it does not fit.
bool dialKey(const std::string& number, int numberType, char (&key)[kDialKeyLength], size_t& length) {
    const std::string* area = numberType == 1
                                  ? &Option::getInstance()->getInstancePointer()->networkOperatorInfoOfThread().areaCode
                                  : nullptr;
    const size_t areaLength = area ? area->size() : 0;
    length = areaLength + 1 + number.size();
    if (length > kDialKeyLength) return false;
    std::memset(key, 0, kDialKeyLength);
    if (area) std::memcpy(key, area->data(), areaLength);
    key[areaLength] = area ? ':' : ';';  // no number holds either
    std::memcpy(key + areaLength + 1, number.data(), number.size());
    return true;
}

// The key's words, in a fixed number of rounds.
uint32_t dialHash(const char (&key)[kDialKeyLength], size_t length) {
    uint64_t h = length * 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < kDialKeyLength / 8; ++i) {
        h = (h ^ load64(key + 8 * i)) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    return static_cast<uint32_t>(h >> 32);
}

// The slot's tag bits of the hash (never 0), apart from the bits that pick the home slot.
uint32_t dialTag(uint32_t hash) { return ((hash >> 17) | 1) << kDialEntryBits; }

size_t seenBit(const DialTable& t, uint32_t hash) REQUIRES(t.mutex) { return hash & (4 * t.slots.size() - 1); }

bool wasSeen(const DialTable& t, uint32_t hash) REQUIRES(t.mutex) {
    const size_t bit = seenBit(t, hash);
    return (t.seen[bit / 64] >> (bit % 64)) & 1;
}

void markSeen(DialTable& t, uint32_t hash) REQUIRES(t.mutex) {
    const size_t bit = seenBit(t, hash);
    t.seen[bit / 64] |= uint64_t(1) << (bit % 64);
}

// Slots, all free, and no number seen.
void emptySlots(DialTable& t, size_t count) REQUIRES(t.mutex) {
    t.slots.assign(count, 0);
    t.seen.assign(count / 16, 0);
}

// Empties the table when what its forms were derived from has moved.
void freshen(DialTable& t, uint64_t generation, unsigned dataGeneration) REQUIRES(t.mutex) {
    if (t.generation == generation && t.dataGeneration == dataGeneration) return;
    t.generation = generation;
    t.dataGeneration = dataGeneration;
    // Room for as many numbers as the table held: a table filled once fills again, and
    // one that held a few is not cleared whole.
    size_t room = kDialFirstSlots;
    while (room < t.slots.size() && room < 4 * t.entries.size()) room *= 2;
    t.entries.clear();
    t.texts.clear();
    if (!t.slots.empty()) emptySlots(t, std::min(room, t.slots.size()));
}

// The key's slot: its entry's, or the free one where it goes.
// The table is never full (at most half its slots are in use): a free slot ends every search.
size_t dialSlot(const DialTable& t, const char (&key)[kDialKeyLength], size_t length, uint32_t hash) REQUIRES(t.mutex) {
    const uint32_t tag = dialTag(hash);
    constexpr uint32_t kEntryMask = (uint32_t(1) << kDialEntryBits) - 1;
    return probeSlots(hash, t.slots.size() - 1, [&](size_t i) NO_THREAD_SAFETY_ANALYSIS {
        const uint32_t at = t.slots[i];
        if (at == 0) return true;
        if ((at & ~kEntryMask) != tag) return false;
        const DialEntry& e = t.entries[at & kEntryMask];
        return e.keyLength == length && std::memcmp(e.key, key, length) == 0;
    });
}

void placeDialEntry(DialTable& t, uint32_t entry, uint32_t hash) REQUIRES(t.mutex) {
    const size_t i =
        probeSlots(hash, t.slots.size() - 1, [&](size_t at) NO_THREAD_SAFETY_ANALYSIS { return t.slots[at] == 0; });
    t.slots[i] = dialTag(hash) | entry;
    markSeen(t, hash);
}

DialPadForms formsOf(const IPhoneNumber& number) {
    DialPadForms out;
    out.localOrNormalized = number.getLocalOrNormalizedNumber();
    out.attribution = number.getAttribution(hasTextPrefix(out.localOrNormalized, "+86") ? 1 : 3);
    return out;
}

}  // namespace

DialPadForms getCachedDialPadForms(const std::string& number, int numberType) {
    char key[kDialKeyLength];
    size_t length = 0;
    if (!dialKey(number, numberType, key, length)) return formsOf(*cachedOrBuilt(number, numberType));
    const uint32_t hash = dialHash(key, length);
    DialTable& t = dialTable();
    // Read before the object is made: forms derived under older values are not kept.
    const uint64_t generation = gGeneration.load(std::memory_order_acquire);
    const unsigned dataGeneration = attributionDataGeneration();
    // One lock for the look-up and, for a number first seen, its making and keeping: the
    // dial pad alone asks, a key press at a time, so no one waits meanwhile, and the
    // slot found free stays free.
    platform::MutexLock lock(t.mutex);
    freshen(t, generation, dataGeneration);
    size_t at = kNoSlot;
    if (!t.slots.empty() && !wasSeen(t, hash)) {
        // New: its slot is looked for when it is kept, the slot's line fetched meanwhile.
        __builtin_prefetch(&t.slots[hash & (t.slots.size() - 1)], 1);
    } else if (!t.slots.empty()) {
        at = dialSlot(t, key, length, hash);
        if (t.slots[at]) {
            const DialEntry& e = t.entries[t.slots[at] & (kDialMaxEntries - 1)];
            return {e.localOrNormalized, t.texts.substr(e.attributionAt, e.attributionLength)};
        }
    }
    // Made anew rather than fetched from the object cache: the same object, without a second
    // look-up, made here rather than on the heap.
    std::optional<PhoneNumber> made[2];
    size_t madeCount = 0;
    DialPadForms forms = formsOf(*buildWith(
        number, numberType, [&](const std::string& n, int type) { return &made[madeCount++].emplace(n, type); }));
    if (generation != gGeneration.load(std::memory_order_acquire) || dataGeneration != attributionDataGeneration())
        return forms;
    if (t.slots.empty()) emptySlots(t, kDialFirstSlots);
    if (at == kNoSlot) at = dialSlot(t, key, length, hash);
    if (t.slots[at] || t.entries.size() >= kDialMaxEntries || t.texts.size() + forms.attribution.size() > UINT32_MAX)
        return forms;
    DialEntry& e = t.entries.emplace_back();
    e.keyLength = static_cast<uint8_t>(length);
    std::memcpy(e.key, key, kDialKeyLength);
    e.localOrNormalized = forms.localOrNormalized;
    e.attributionAt = static_cast<uint32_t>(t.texts.size());
    e.attributionLength = static_cast<uint32_t>(forms.attribution.size());
    t.texts.append(forms.attribution);
    const auto entry = static_cast<uint32_t>(t.entries.size() - 1);
    if (2 * t.entries.size() > t.slots.size()) {
        emptySlots(t, t.slots.size() * 2);
        for (uint32_t i = 0; i <= entry; ++i) placeDialEntry(t, i, dialHash(t.entries[i].key, t.entries[i].keyLength));
    } else {
        t.slots[at] = dialTag(hash) | entry;
        markSeen(t, hash);
    }
    return forms;
}

void clearPhoneNumberCache() {
    std::unordered_map<std::string, PhoneNumberPtr> dropped;
    Cache& c = cache();
    {
        platform::MutexLock lock(c.mutex);
        dropped.swap(c.objects);
    }
    {
        // The compact table is freed before the generation moves, under the
        // writers' lock: a reader that sees the new value finds none of the old
        // forms there, and no writer of the old value writes after the clear.
        Forms& f = forms();
        platform::MutexLock lock(f.mutex);
        if (!f.packedTables.empty()) {
            PackedTable& table = *f.packedTables.back();
            for (size_t i = 0; i <= table.mask; ++i)
                for (auto& key : table.buckets[i].keys) key.store(0, std::memory_order_relaxed);
            table.used = 0;
        }
        // After the clear: a reader that sees the new value finds no object of the old options.
        gGeneration.fetch_add(1, std::memory_order_acq_rel);
    }
    // The cache's shares are released here, outside the lock.
}

uint64_t phoneNumberCacheGeneration() { return gGeneration.load(std::memory_order_acquire); }

size_t phoneNumberCacheSize() {
    Cache& c = cache();
    platform::MutexLock lock(c.mutex);
    return c.objects.size();
}

}  // namespace tallis
