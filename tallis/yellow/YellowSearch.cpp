/*
 * Looks phone numbers up in a main data file and an optional update file, whose records are
 * strings of a key and "#"-separated fields. A YellowSearch opens each stream in its own Slot and
 * loads verified shops, date and location once; a lookup then adds the loaded shop and date to the
 * record it finds. All reads go through collect, which reuses the slot's request and record
 * buffer, so two reads of one slot must not overlap. Update records are read before main ones
 * because they decide which main records still count. The manager checks a set's version before
 * keeping it and stops at the first set that answers.
 */
#include "tallis/yellow/YellowSearch.h"

#include <cstring>

#include "platform/base/Utf.h"
#include "vellum/vellum.h"

namespace tallis {
namespace {

constexpr int kRecordsPerSlot = 300;
constexpr const char* kVersionKey = "   !!!version";
constexpr const char* kDateKey = "   !!!datatime";
constexpr const char* kLocationKey = "   !!!locationinfo";
constexpr const char* kVipKey = "   !!!vip_info";
// A query that keeps delivering is cut off here (a hostile file cannot loop us).
constexpr int kMaxBatches = 100000;

// The fields of a text separated by "#"; the last one takes the rest when `count` is
// reached. Missing fields are empty.
std::vector<std::string> fields(const std::string& text, size_t count) {
    // The result has exactly `count` elements, so callers may index it without checking. With
    // count 2, "a#b#c" gives "a" and "b#c"; with count 4 it gives "a", "b", "c" and "".
    std::vector<std::string> out;
    size_t start = 0;
    while (out.size() + 1 < count) {
        const size_t hash = text.find('#', start);
        if (hash == std::string::npos) break;
        out.push_back(text.substr(start, hash - start));
        start = hash + 1;
    }
    out.push_back(start <= text.size() ? text.substr(start) : "");
    out.resize(count);
    return out;
}

// The text after the first "#", or "" without one.
std::string afterKey(const std::string& stored) {
    const size_t hash = stored.find('#');
    return hash == std::string::npos ? "" : stored.substr(hash + 1);
}

// A leading decimal integer, or 0.
long long leadingInt(const std::string& text) {
    long long value = 0;
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Stopping once the value reaches 10^12 keeps it at 13 digits or fewer, far from overflow,
    // however long the digit run is.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1000000000000LL; ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

// Stored text spells an absent value as the word "none".
std::u16string noneIsEmpty(const std::string& field) {
    return field == "none" ? std::u16string() : platform::text::toUtf16(field);
}

bool isDigits(const std::string& text, size_t maxLength) {
    if (text.empty() || text.size() > maxLength) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Skips the first three characters unchecked, so the caller must have made sure they are "+86".
// The digit check comes before std::stoi, which would throw on text such as "ab".
bool startsWithCode(const std::string& number, const std::vector<int>& ranges, size_t digits) {
    if (number.size() < 3 + digits) return false;
    const std::string code = number.substr(3, digits);
    if (!isDigits(code, digits)) return false;
    const int value = std::stoi(code);
    for (size_t i = 0; i + 1 < ranges.size(); i += 2)
        if (value >= ranges[i] && value <= ranges[i + 1]) return true;
    return false;
}

// Pairs of first and last codes.
const std::vector<int>& twoDigitCodes() {
    static const std::vector<int> codes = {10, 10, 20, 25, 27, 29};
    return codes;
}
const std::vector<int>& threeDigitCodes() {
    static const std::vector<int> codes = {
        310, 319, 335, 335, 349, 359, 370, 379, 391, 396, 398, 398, 410, 419, 421, 421, 427, 427, 429, 429,
        431, 440, 450, 459, 464, 464, 467, 479, 482, 483, 510, 519, 523, 523, 527, 527, 530, 539, 543, 543,
        546, 546, 550, 559, 561, 566, 570, 580, 591, 599, 631, 635, 660, 660, 662, 663, 668, 668, 691, 692,
        701, 701, 710, 719, 722, 722, 724, 724, 728, 728, 730, 739, 743, 746, 750, 760, 762, 763, 765, 766,
        768, 779, 790, 799, 810, 814, 816, 818, 825, 827, 830, 840, 851, 859, 870, 879, 881, 881, 883, 883,
        886, 888, 890, 899, 901, 919, 930, 939, 941, 941, 943, 943, 951, 955, 970, 977, 979, 979, 990, 999};
    return codes;
}

bool dialsService(const std::string& local) { return local.starts_with("1") || local.starts_with("95"); }

}  // namespace

// Defined here and only declared in the header, which is why YellowSearch's destructor is
// defaulted in this file, where the type is complete. Closing the handle leaves the FILE open, as
// it belongs to the caller.
struct YellowSearch::Slot {
    vl_data_source source{};
    vl_handle* handle = nullptr;
    int counter = 0;
    vl_result_record records[kRecordsPerSlot]{};
    vl_query_request request{};
    ~Slot() { vl_close(handle); }
};

YellowSearch::YellowSearch(FILE* mainFile, FILE* updateFile, int type, int id) : type_(type), id_(id) {
    if (mainFile) {
        // Set before the open is tried, so after a failure mainOpen_ is true while slots_[0] is
        // still null. That is why query tests both.
        mainOpen_ = true;
        if (!openSlot(0, mainFile)) return;
    }
    if (updateFile) {
        updateOpen_ = true;
        if (!openSlot(1, updateFile)) return;
    }
    loadVips();
    loadDate();
    loadLocation();
    ok_ = true;
}

YellowSearch::~YellowSearch() = default;

bool YellowSearch::openSlot(int index, FILE* file) {
    // The slot lives on the heap and only its owning pointer moves into slots_, so the address of
    // `source` handed to vl_open stays the same.
    auto slot = std::make_unique<Slot>();
    slot->source.kind = VL_SOURCE_STREAM;
    slot->source.handle = file;
    // Seeking to the end yields the length, and the second seek puts the stream back at its start
    // before the library reads it. An empty stream or a failed seek counts as not opening.
    const int64_t length = vl_file_seek(&slot->source, 0, 2);
    vl_file_seek(&slot->source, 0, 0);
    slot->source.length = length > 0 ? length : 0;
    slot->handle = length > 0 ? vl_open(&slot->source, 1) : nullptr;
    if (!slot->handle) {
        std::fprintf(stderr, "yellow: number-data file %d does not open\n", index);
        return false;
    }
    slots_[index] = std::move(slot);
    return true;
}

std::vector<std::string> YellowSearch::collect(int index, const std::string& key, bool exact, int batch) {
    std::vector<std::string> out;
    Slot* slot = slots_[index].get();
    if (!slot) return out;
    std::u16string units = platform::text::toUtf16(key);
    if (units.size() > VL_MAX_POSITIONS) units.resize(VL_MAX_POSITIONS);
    // The library writes into slot->records, so one batch may not exceed that array. The cap
    // limits a round, not the total returned.
    if (batch > kRecordsPerSlot) batch = kRecordsPerSlot;
    vl_query_request& q = slot->request;
    q = vl_query_request{};
    q.positions = static_cast<int>(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        // Each position gets one alternative of one UTF-16 unit, pointing straight into `units`.
        // That string must therefore stay alive and unchanged until the last vl_query below.
        q.alternatives[i] = reinterpret_cast<const uint16_t*>(&units[i]);
        q.keys_size[i] = 1;
    }
    q.type_mask = 31;
    q.max_results = batch;
    q.exact = exact ? 1 : 0;
    // One id serves all rounds of this search, while the next collect takes a new one. The mask
    // keeps the id from being negative.
    q.query_id = slot->counter++ & 0x7fffffff;
    vl_query_result result{0, slot->records};
    for (int round = 0; round < kMaxBatches; ++round) {
        // Repeating the call with the same request fetches the next batch; a short batch ends the
        // search. For 301 matches and a batch of 300, the first round brings 300 and the second 1.
        // Records are copied out before rc is tested, so those of a last, non-OK round are kept
        // too.
        const int rc = vl_query(slot->handle, &q, &result);
        for (int i = 0; i < result.count; ++i) {
            // The length is bounded because a text may fill its whole array without a terminating
            // zero.
            out.emplace_back(slot->records[i].text, strnlen(slot->records[i].text, VL_TEXT_SIZE));
            vl_free_items(&slot->records[i]);
        }
        if (rc != VL_OK || result.count < batch) break;
    }
    return out;
}

void YellowSearch::loadVips() {
    const size_t keyLength = std::strlen(kVipKey);
    // Keys the update file marks with "-". Such a mark drops the main file's shop of that key but
    // not one the update file itself stores, so replacing a shop takes both a "-" record and a new
    // one. Without the mark, the main record read later overwrites the update's.
    std::set<uint32_t> deleted;
    // Key, and the text after the key's "#"; false for a record without a usable key.
    auto parse = [&](const std::string& stored, uint32_t& key, std::string& rest) {
        if (!stored.starts_with(kVipKey)) return false;
        const size_t hash = stored.find('#', keyLength);
        if (hash == std::string::npos) return false;
        const std::string digits = stored.substr(keyLength, hash - keyLength);
        // Ten digits can still exceed 32 bits: 4294967295 passes and 4294967296 is refused. The
        // length limit keeps std::stoull from throwing.
        if (!isDigits(digits, 10) || std::stoull(digits) > UINT32_MAX) return false;
        key = static_cast<uint32_t>(std::stoull(digits));
        rest = stored.substr(hash + 1);
        return true;
    };
    auto store = [&](uint32_t key, const std::string& rest) {
        const auto f = fields(rest, 2);
        VipInfo& info = vipMap_[key];
        info.vipText = noneIsEmpty(f[0]);
        // Whatever follows a further "#" is dropped, so a rest of "shop#v7#x" gives the text
        // "shop" and the id "v7".
        info.vipID = noneIsEmpty(f[1].substr(0, f[1].find('#')));
        info.key = key;
    };
    if (updateOpen_) {
        for (const auto& stored : collect(1, kVipKey, false, kRecordsPerSlot)) {
            uint32_t key;
            std::string rest;
            if (!parse(stored, key, rest)) continue;
            if (rest.starts_with("-"))
                deleted.insert(key);
            else
                store(key, rest);
        }
    }
    if (mainOpen_) {
        const auto records = collect(0, kVipKey, false, kRecordsPerSlot);
        for (const auto& stored : records) {
            uint32_t key;
            std::string rest;
            if (!parse(stored, key, rest)) continue;
            if (deleted.count(key)) continue;
            store(key, rest);
        }
    }
}

void YellowSearch::loadDate() {
    // With an update file only its date counts; if it holds no date record, dataTime_ stays 0 and
    // the main file is not asked.
    const auto records = collect(updateOpen_ ? 1 : 0, kDateKey, false, 1);
    if (records.empty()) return;
    const std::string value = fields(afterKey(records.front()), 1)[0];
    std::string digits;
    for (char c : value) {
        // Twenty digits are enough for the largest 64-bit value, 18446744073709551615, but 20
        // digits may also exceed it, hence the catch below.
        if (c < '0' || c > '9' || digits.size() == 20) break;
        digits.push_back(c);
    }
    try {
        if (!digits.empty()) dataTime_ = std::stoull(digits);
    } catch (const std::exception&) {
        dataTime_ = 0;  // beyond 64 bits
    }
}

void YellowSearch::loadLocation() {
    if (type_ == 1) {
        location_ = {"+86", "", ""};
        return;
    }
    const auto records = collect(0, kLocationKey, false, 1);
    location_ = records.empty() ? std::vector<std::string>(3) : fields(afterKey(records.front()), 3);
    // The last field ends at its own "#" when there is one.
    location_[2] = location_[2].substr(0, location_[2].find('#'));
}

int YellowSearch::checkVersion() {
    const auto mainVersion = collect(0, kVersionKey, true, 1);
    // A missing or non-numeric field reads as 0 and so fails the comparison with 1. A main version
    // of "2#1" gives -1, and an update version of "1#2" gives -2 because its second field must be
    // 1 as well. An update file without a version record is accepted.
    if (mainVersion.empty() || leadingInt(fields(afterKey(mainVersion.front()), 2)[0]) != 1) return -1;
    if (!updateOpen_) return 1;
    const auto updateVersion = collect(1, kVersionKey, true, 1);
    if (updateVersion.empty()) return 1;
    const auto f = fields(afterKey(updateVersion.front()), 3);
    return leadingInt(f[0]) == 1 && leadingInt(f[1]) == 1 ? 1 : -2;
}

bool YellowSearch::query(YellowSearchResult* result, const std::string& number) {
    if (!mainOpen_ || !slots_[0] || !result) return false;
    // Number records are stored under the number plus "!", so text equal to one of the metadata
    // keys is searched under a different key.
    const std::string key = number + "!";
    const std::string prefix = key + "#";
    std::set<std::string> hidden;
    if (updateOpen_) {
        for (const auto& stored : collect(1, key, true, 10)) {
            if (!stored.starts_with(prefix)) continue;
            const std::string payload = stored.substr(prefix.size());
            if (payload.starts_with("-")) {
                // A "-" record hides only a main record whose whole payload is identical, so other
                // records of the same number stay visible. A "+" record answers at once, and the
                // main file is not read.
                hidden.insert(payload.substr(1));
            } else if (payload.starts_with("+")) {
                fill(result, payload.substr(1));
                return true;
            }
        }
    }
    // Five is the batch size, not a limit: collect returns every match, so a visible record behind
    // five hidden ones is still found.
    for (const auto& stored : collect(0, key, true, 5)) {
        if (!stored.starts_with(prefix)) continue;
        const std::string payload = stored.substr(prefix.size());
        if (hidden.count(payload)) continue;
        fill(result, payload);
        return true;
    }
    return false;
}

void YellowSearch::fill(YellowSearchResult* result, const std::string& payload) const {
    // Splitting into four leaves every later "#" inside the trailer, which needs them as group
    // endings.
    const auto f = fields(payload, 4);
    const std::string& a = f[0];
    const std::string& b = f[1];
    const std::string& c = f[2];
    result->name = platform::text::toUtf16(a);
    result->category = platform::text::toUtf16(b);
    // The category replaces the type for "fraud" with any type and for "crank" with "others".
    // "crank" with "promote sales" keeps "promote sales".
    result->callerType = platform::text::toUtf16((b == "fraud" || (b == "crank" && c == "others")) ? b : c);
    const std::string& trailer = f[3];
    size_t i = 0;
    // The trailer is a run of groups, each made of digits and one ending character. "7#1$" looks
    // up shop 7 and then sets dollarFlag; in "12x" the unknown ending discards the group. Each
    // pass consumes at least the ending character, so the loop ends. If several groups name known
    // shops, the last one wins.
    while (i < trailer.size()) {
        size_t start = i;
        while (i < trailer.size() && i - start < 19 && trailer[i] >= '0' && trailer[i] <= '9') ++i;
        if (i >= trailer.size()) break;  // a run without an ending character
        const std::string digits = trailer.substr(start, i - start);
        const char end = trailer[i++];
        if (end == '$') {
            result->dollarFlag = true;
        } else if (end == '#' && !digits.empty()) {
            // At most 19 digits were gathered, and the largest such number fits 64 bits, so this
            // cannot throw.
            const unsigned long long key = std::stoull(digits);
            if (key == 0 || key > UINT32_MAX) continue;
            const auto it = vipMap_.find(static_cast<uint32_t>(key));
            if (it == vipMap_.end()) continue;
            result->isVip = true;
            result->vipID = it->second.vipID;
            result->vipText = it->second.vipText;
            result->vipKey = it->second.key;
        }
    }
    result->versionTime = dataTime_;
}

YellowSearchManager::YellowSearchManager() = default;
YellowSearchManager::~YellowSearchManager() = default;

int YellowSearchManager::addSearchFile(const YellowSearchFile& record) {
    if (record.type != 1 && record.type != 2) return -1;
    auto set = std::make_unique<YellowSearch>(record.mainFile, record.updateFile, record.type, nextId_);
    if (!set->ok()) return -1;
    const int version = set->checkVersion();
    if (version == -2) return -2;
    if (version < 1) return -1;
    // The id is used up only after every check has passed, so it equals the one given to the
    // constructor above. Storing a national set destroys the previous one, whereas city sets add
    // up.
    const int id = nextId_++;
    if (record.type == 2) {
        cities_[id] = std::move(set);
    } else {
        national_ = std::move(set);
        nationalId_ = id;
    }
    return id;
}

int YellowSearchManager::deleteSearchFile(int setId) {
    if (national_ && setId == nationalId_) {
        national_.reset();
        nationalId_ = 0;
    } else {
        cities_.erase(setId);
    }
    return 1;
}

std::string YellowSearchManager::lookupForm(const std::string& number) {
    // Seven characters or fewer cannot hold "+86", a code and a service number worth cutting out,
    // so they stay whole.
    if (number.size() <= 7 || !number.starts_with("+86")) return number;
    // The size limits allow six local digits after either kind of code. "+8610123456" becomes
    // "123456" and "+86755955888" becomes "955888", while "+8610323456" stays whole because its
    // local part begins with neither 1 nor 95. A two-digit match returns here and never tries the
    // three-digit codes.
    if (startsWithCode(number, twoDigitCodes(), 2) && number.size() <= 11) {
        return dialsService(number.substr(5)) ? number.substr(5) : number;
    }
    if (startsWithCode(number, threeDigitCodes(), 3) && number.size() <= 12 && dialsService(number.substr(6)))
        return number.substr(6);
    return number;
}

int YellowSearchManager::queryNumber(YellowSearchResult* result, const std::string& number) {
    if (!result) return 0;
    const std::string form = lookupForm(number);
    if (national_ && national_->query(result, form)) return 1;
    for (auto& [id, set] : cities_)
        if (set->query(result, form)) return 1;
    return 0;
}

}  // namespace tallis
