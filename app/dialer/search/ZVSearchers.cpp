/*
 * Answers a keyword from names, phone numbers, call history and contact properties, as rows that
 * carry the range to highlight. A front end asks isExcuteQuery, then query, then for some screens
 * completeQuery, which gives name hits their numbers; the dial pad's name searchers do that inside
 * query. An absent answer adds nothing to the merged hits, just like an empty one. Much of the
 * data comes from SearchDataCache, which the prepare methods ask ahead of need, while queryScan
 * and completeQueryScan go to the contacts and the call log directly.
 */
#include "app/dialer/search/ZVSearchers.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "app/calllog/CallLog.h"
#include "app/calllog/CallLogDBA.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/calllog/DialResultModel.h"
#include "app/callerid/CallerDBA.h"
#include "app/contacts/AttributeModel.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactDataModels.h"
#include "app/contacts/ContactPropertyCacheManager.h"
#include "app/contacts/ContactPropertyCacheModel.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/search/SearchItemModel.h"
#include "app/search/TallisEngine.h"
#include "app/dialer/search/ContractResultModel.h"
#include "app/dialer/search/SearchDataCache.h"
#include "app/dialer/search/SearchEngineThread.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/base/ProbeSet.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Text.h"
#include "tallis/number/FormatPhoneNumber.h"
#include "tallis/number/SearchPhoneNumber.h"
#include "tallis/search/CharTables.h"

namespace text = platform::text;

namespace {

// Folds unit by unit, so the length stays the same and a position found in the folded text is
// valid in the original.
std::u16string folded(std::u16string s) {
    for (auto& c : s) c = tallis::toLowerCase(c);
    return s;
}

bool hasCJK(const std::u16string& s) {
    for (char16_t c : s)
        if (c >= 0x4E00 && c <= 0x9FA5) return true;
    return false;
}

// Every character but "0" to "9", "+", "*" and "#" removed.
std::string digitForm(std::string_view s) {
    std::string out;
    for (char c : s)
        if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#') out.push_back(c);
    return out;
}

ContactCacheDataManager& cache() { return *ContactCacheDataManager::instance(); }

bool isAscii(std::string_view s) {
    // The bytes are read as unsigned: as signed chars, those from 0x80 up would be negative and
    // pass for ASCII.
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

bool isNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#'; }

// numberHighlight of ASCII forms: UTF-16 units are bytes, so no copies are made.
text::Range asciiNumberHighlight(std::string_view shown, std::string_view typed, std::string_view digits) {
    if (typed.empty()) return text::kNotFoundRange;
    const size_t at = digits.find(typed);
    if (at == std::string_view::npos) return text::kNotFoundRange;
    // `at` and the length count number characters, not positions in `shown`, so the match is
    // mapped back onto the shown text, where the span may take in punctuation.
    return tallis::SearchPhoneNumber::spanOfNumberCharacters(shown, at, typed.size());
}

// The number hit of a phone of the contact `personID` named `name`, shown as `shown` with
// digit form `digits`, for the typed digit form `typed` of a k-character keyword; null
// when the phone is no hit. The walk of every phone (scan) takes the highlight from the
// number layer, the index's search from numberHighlight, which gives the same without copies.
std::shared_ptr<SearchItemModel> numberHit(int32_t personID, const std::string& name, const std::string& shown,
                                           const std::string& typed, const std::string& digits, size_t k, bool scan) {
    const bool ascii = !scan && isAscii(shown);  // tested once: for the highlight and the count
    const auto r = ascii && isAscii(typed) && isAscii(digits)
                       ? asciiNumberHighlight(shown, typed, digits)
                       : tallis::SearchPhoneNumber::rangeOfStringInNumbersDigitNumber(shown, typed, digits);
    if (r.location == text::kNotFound || r.length < k) return nullptr;
    // The highlight must hold exactly the k typed characters, punctuation aside. In "010-1234" the
    // typed "012" covers "0-12": the length is 4 but the number characters are 3, equal to k, so
    // the phone is a hit.
    size_t inside = 0;
    if (ascii)
        inside = static_cast<size_t>(std::count_if(shown.begin() + static_cast<std::ptrdiff_t>(r.location),
                                                   shown.begin() + static_cast<std::ptrdiff_t>(r.location + r.length),
                                                   isNumberCharacter));
    else
        inside = digitForm(text::substring(shown, r.location, r.length)).size();
    if (inside != k) return nullptr;
    auto hit = std::make_shared<SearchItemModel>();
    hit->personID = personID;
    hit->name = name;
    hit->number = shown;
    hit->hitNumberInfo = r;
    // Marks the row as a phone hit, which lets ZVDefaultSearch::removeRepeatRecord keep a further
    // row of the same person.
    hit->attributeID = platform::ab::kPersonPhoneProperty;
    return hit;
}

std::string asciiLowered(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

namespace HandleQueryContent {

// True as soon as one byte is no digit, so "#" and the bytes of a Chinese character count too;
// "138" and the empty keyword give false.
bool isContentLetter(const std::string& keyword) {
    for (char c : keyword)
        if (c < '0' || c > '9') return true;
    return false;
}

// A lone 0, 1, #, + or * is no name query; "2" and "01" are.
bool isQueryName(const std::string& keyword) {
    return !(keyword.size() == 1 && std::string_view("01#+*").find(keyword[0]) != std::string_view::npos);
}

text::Range numberHighlight(std::string_view shown, std::string_view typed, std::string_view digits) {
    // All three texts must be ASCII for the copy-free way, where a byte position is also a UTF-16
    // position.
    if (!isAscii(shown) || !isAscii(typed) || !isAscii(digits))
        return tallis::SearchPhoneNumber::rangeOfStringInNumbersDigitNumber(shown, typed, digits);
    return asciiNumberHighlight(shown, typed, digits);
}

// Location and length are in UTF-16 units: "lee" in "Anna Lee" gives {5, 3}. An empty keyword
// counts as not found, where a plain find would match at 0.
text::Range rangeIgnoringCase(const std::string& textValue, const std::string& keyword) {
    const std::u16string t = folded(text::toUtf16(textValue));
    const std::u16string k = folded(text::toUtf16(keyword));
    if (k.empty()) return text::kNotFoundRange;
    const auto at = t.find(k);
    if (at == std::u16string::npos) return text::kNotFoundRange;
    return {at, k.size()};
}

// Tries the plain match first. When both texts hold CJK characters it tries again with everything
// isLetterOrDigit accepts removed from both, then looks for the range in the original text. A
// missing text gives {0, 0} and a failed match kNotFoundRange, so substringSearch tests the length
// alone.
text::Range isContainString(const std::string& keyword, const std::optional<std::string>& textValue) {
    if (!textValue) return {0, 0};
    const text::Range plain = rangeIgnoringCase(*textValue, keyword);
    if (plain.length > 0) return plain;
    const std::u16string k = text::toUtf16(keyword);
    const std::u16string t = text::toUtf16(*textValue);
    if (!hasCJK(k) || !hasCJK(t)) return plain;
    auto strip = [](const std::u16string& s) {
        std::u16string out;
        for (char16_t c : s)
            if (!TallisEngine::isLetterOrDigit(c)) out.push_back(c);
        return out;
    };
    const std::u16string ks = strip(k);
    const std::u16string ts = strip(t);
    // With nothing left of the keyword, front() and back() below would have no character to read.
    if (ks.empty()) return text::kNotFoundRange;
    const auto found = folded(ts).find(folded(ks));
    if (found == std::u16string::npos) return text::kNotFoundRange;
    const size_t n = ks.size();
    const char16_t f = ks.front();
    const char16_t g = ks.back();
    std::optional<size_t> lastF;
    // `found` is a position in the stripped text; stripping can only move characters forward, so
    // the match starts no earlier in the original. Suppose Latin letters are stripped: for "张三" in
    // "张b三", found is 0 and n is 2; the first character fits at m = 0, the last at j = 2, and the
    // range is {0, 3} with the letter inside.
    for (size_t m = found; m < t.size(); ++m) {
        if (t[m] != f) continue;
        lastF = m;
        for (size_t j = m + n - 1; j < t.size(); ++j)
            if (t[j] == g) return {m, j - m + 1};
    }
    return {lastF.value_or(found), n};
}

}  // namespace HandleQueryContent

// ---- base ----

std::optional<ZVDefaultSearch::Hits> ZVDefaultSearch::query(const std::string&) { return std::nullopt; }

bool ZVDefaultSearch::isExcuteQuery(const std::string& keyword, int32_t) { return !keyword.empty(); }

ZVDefaultSearch::Hits ZVDefaultSearch::removeRepeatRecord(Hits hits) {
    // A person's later hit is kept only after a kept phone hit of theirs: in one pass,
    // with each person's last kept hit looked up in a flat table.
    thread_local SearchDataCache::PersonTable<const SearchItemModel*> lastKept;
    // Drops what the thread's previous call left: plain pointers to hits that may be gone by now.
    lastKept.reset(hits.size());
    size_t kept = 0;
    for (size_t i = 0; i < hits.size(); ++i) {
        const SearchItemModel* hit = hits[i].get();
        // Hits of no contact, with an ID of 0 or below, bypass the table and are all kept.
        if (hit->personID > 0) {
            auto [last, added] = lastKept.insert(hit->personID);
            // Of a person's hits phone, phone, name, phone, the first three stay: the name hit
            // follows a phone hit, but the last follows a name hit and is dropped.
            if (!added && (*last)->attributeID != platform::ab::kPersonPhoneProperty) continue;
            *last = hit;
        }
        // Closes the gaps of dropped hits in place and in order. The pointers in the table stay
        // good, since the list's entries move but the hit objects do not.
        if (kept != i) hits[kept] = std::move(hits[i]);
        ++kept;
    }
    hits.resize(kept);
    return hits;
}

// Without a source the answer is false, so a searcher that was given none refuses each keyword. An
// empty queue matches nothing, not even the empty keyword.
bool ZVDefaultSearch::validateQuery(const std::string& keyword) {
    auto* source = dataSource();
    if (!source) return false;
    auto newest = source->lastestQueryContent();
    return newest && *newest == keyword;
}

std::optional<SearchResultModel::Entries> ZVDefaultSearch::search(const std::string& keyword) {
    auto hits = query(keyword);
    // None is passed on as none, so an abandoned search stays distinct from one without hits.
    if (!hits) return std::nullopt;
    return entries(std::move(*hits));
}

std::shared_ptr<SearchResultModel> ZVDefaultSearch::wrapResults(SearchResultModel::Entries results,
                                                                const std::string& keyword, int32_t searchType) {
    auto out = std::make_shared<SearchResultModel>();
    out->searchKey = keyword;
    out->searchType = searchType;
    out->searchResults = std::move(results);
    return out;
}

SearchResultModel::Entries ZVDefaultSearch::entries(const Hits& hits) {
    SearchResultModel::Entries out;
    out.reserve(hits.size());
    for (const auto& hit : hits) out.emplace_back(hit);
    return out;
}

SearchResultModel::Entries ZVDefaultSearch::entries(Hits&& hits) {
    SearchResultModel::Entries out;
    out.reserve(hits.size());
    for (auto& hit : hits) out.emplace_back(std::move(hit));
    // The moves left null pointers behind; clearing hands the caller an empty list instead.
    hits.clear();
    return out;
}

void ZVDefaultSearch::insertObjectsFromArray(Hits& into, const std::optional<Hits>& answer) {
    if (answer) into.insert(into.end(), answer->begin(), answer->end());
}

void ZVDefaultSearch::insertObjectsFromArray(Hits& into, std::optional<Hits>&& answer) {
    if (!answer) return;
    // The first answer's storage is taken over whole and later ones are appended, so the hits keep
    // the order of the searchers.
    if (into.empty())
        into = std::move(*answer);
    else
        into.insert(into.end(), std::make_move_iterator(answer->begin()), std::make_move_iterator(answer->end()));
}

// ---- names ----

ZVDefaultSearch::Hits ZVNameSearch::substringSearch(const std::string& keyword) {
    Hits hits;
    for (const auto& [id, record] : cache().contactsCacheDict()) {
        if (!record || !record->fullName) continue;
        const auto r = HandleQueryContent::isContainString(keyword, record->fullName);
        if (r.length == 0) continue;
        // The hit has no number yet; completeQuery supplies it on the screens whose front end asks
        // for it.
        auto hit = std::make_shared<ContractResultModel>();
        hit->personID = record->personID;
        hit->name = *record->fullName;
        hit->hitNameInfo = {static_cast<int32_t>(r.location), static_cast<int32_t>(r.length)};
        hits.push_back(std::move(hit));
    }
    return hits;
}

std::optional<ZVDefaultSearch::Hits> ZVNameSearch::query(const std::string& keyword) {
    return substringSearch(keyword);
}

// The copied list shares its hit objects with the caller's, so the numbers also appear in the hits
// passed in; only the dropping of hits without a number is confined to the copy.
ZVDefaultSearch::Hits ZVNameSearch::completeQuery(const Hits& hits) {
    Hits kept = hits;
    completeNumbers(kept);
    return kept;
}

// Fills the numbers in place, then drops the hits left without one and keeps the order of the
// rest.
void ZVNameSearch::completeNumbers(Hits& hits) {
    if (hits.empty()) return;
    auto& data = SearchDataCache::shared();
    const auto calls = data.personCallNumbers();
    for (const auto& hit : hits) calls->prefetch(hit->personID);
    // A called person shows the call's number, any other its main phone's, written
    // straight into the hits.
    std::vector<int32_t> uncalled;
    std::vector<std::string*> into;
    for (const auto& hit : hits) {
        if (const auto* call = calls->find(hit->personID)) {
            hit->number = *call;
        } else {
            uncalled.push_back(hit->personID);
            // `into` runs parallel to `uncalled` and points inside the hit objects, so these must
            // stay alive until mainPhoneNumbers has written to them.
            into.push_back(&hit->number);
        }
    }
    data.mainPhoneNumbers(uncalled, into);
    size_t kept = 0;
    for (size_t i = 0; i < hits.size(); ++i) {
        SearchItemModel& hit = *hits[i];
        if (hit.number.empty()) continue;
        if (kept != i) hits[kept] = std::move(hits[i]);
        ++kept;
    }
    hits.resize(kept);
}

// Gets the numbers from the whole call list and each contact's record, one hit at a time. A hit
// whose contact has no main phone to show keeps the number it came with, and is dropped if that is
// empty.
ZVDefaultSearch::Hits ZVNameSearch::completeQueryScan(const Hits& hits) {
    const auto calls = CallLog::getPersonCallLogList();
    Hits kept;
    for (const auto& hit : hits) {
        auto it = calls.find(hit->personID);
        if (it != calls.end() && it->second) {
            hit->number = it->second->number.value_or("");
        } else if (auto record = cache().contactCacheItem(hit->personID)) {
            if (auto phone = record->mainPhone()) {
                auto shown = phone->displayNumber();
                if (!shown.empty()) hit->number = shown;
            }
        }
        if (!hit->number.empty()) kept.push_back(hit);
    }
    return kept;
}

// A keyword of digits alone, such as "138", is left to the number searcher.
bool ZVContactNameSearch::isExcuteQuery(const std::string& keyword, int32_t) {
    return !keyword.empty() && HandleQueryContent::isContentLetter(keyword);
}

std::optional<ZVDefaultSearch::Hits> ZVContactNameSearch::query(const std::string& keyword) {
    return TallisEngine::instance()->queryByContractNameHasNumber(keyword, isOnlyNumberContact());
}

// Spreads a name hit over its contact's phones: two phones give two rows, none gives no row, and
// neither does a contact the cache does not hold. Hits without a name or a name highlight pass
// unchanged. The front end's removeRepeatRecord then decides how many rows of a person stay.
ZVDefaultSearch::Hits ZVContactNameSearch::completeQuery(const Hits& hits) {
    Hits rows;
    for (const auto& hit : hits) {
        if (hit->name.empty() || hit->hitNameInfo.empty()) {
            rows.push_back(hit);
            continue;
        }
        auto record = cache().contactCacheItem(hit->personID);
        if (!record) continue;
        for (const auto& phone : record->phones) {
            auto row = std::make_shared<ContractResultModel>();
            row->personID = hit->personID;
            row->hitNameInfo = hit->hitNameInfo;
            row->name = hit->name;
            row->hitNumberInfo = hit->hitNumberInfo;
            row->attributeID = hit->attributeID;
            row->number = phone->number().value_or("");
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

bool ZVDailNameSearch::isExcuteQuery(const std::string& keyword, int32_t) {
    return !keyword.empty() && HandleQueryContent::isQueryName(keyword);
}

std::optional<ZVDefaultSearch::Hits> ZVDailNameSearch::query(const std::string& keyword) {
    auto hits = TallisEngine::instance()->queryByContractNameHasNumber(keyword, isOnlyNumberContact());
    // Done here because the dial pad's front end does not run completeQuery on its searchers'
    // answers.
    completeNumbers(hits);
    return hits;
}

// The table is asked for and let go: the call is made so that it has been read before
// completeNumbers needs it.
void ZVDailNameSearch::prepare(const Between&) { SearchDataCache::shared().personCallNumbers(); }

bool ZVQwertyNameSearch::isExcuteQuery(const std::string& keyword, int32_t count) {
    // Both tests count: "#" is no digit but also no name query, while "23" is a name query but has
    // digits alone.
    return ZVDailNameSearch::isExcuteQuery(keyword, count) && HandleQueryContent::isContentLetter(keyword);
}

std::optional<ZVDefaultSearch::Hits> ZVGestureNameSearch::query(const std::string& keyword) {
    return ZVNameSearch::substringSearch(keyword);
}

ZVDefaultSearch::Hits ZVGestureNameSearch::completeQuery(const Hits& hits) {
    Hits rows;
    for (const auto& hit : hits) {
        auto record = cache().contactCacheItem(hit->personID);
        if (!record) continue;
        for (const auto& phone : record->phones) {
            // Each phone gets its own copy, so the rows keep the name highlight while their
            // numbers differ.
            auto row = hit->copy();
            row->number = phone->displayNumber();
            if (!row->number.empty()) rows.push_back(std::move(row));
        }
    }
    return rows;
}

// ---- numbers ----

bool ZVNumberSearch::isExcuteQuery(const std::string& keyword, int32_t count) {
    // `count` is the number of hits merged before this searcher: 21 hits and "138" are refused, 20
    // hits or "1381" are not. The empty keyword can pass, and query finds nothing for it.
    return !(count > 20 && text::utf16Length(keyword) < 4);
}

std::optional<ZVDefaultSearch::Hits> ZVNumberSearch::queryScan(const std::string& keyword) {
    const size_t k = text::utf16Length(keyword);
    const std::string typed = digitForm(keyword);
    auto contacts = cache().getAllCacheContact();
    if (!contacts) return std::nullopt;
    Hits hits;
    // k counts the characters typed, typed.size() those left as number characters: "13a" gives 3
    // against 2.
    if (typed.size() != k || k == 0) return hits;  // a keyword with other characters finds no numbers
    for (const auto& record : *contacts) {
        // Started anew for each contact: a number one contact holds twice gives one row, while
        // another contact with the same number still gets its own.
        std::set<std::string> shownHit;
        for (const auto& phone : record->phones) {
            std::string shown = phone->displayNumber();
            if (shownHit.count(shown)) continue;
            auto hit =
                numberHit(record->personID, record->fullName.value_or(""), shown, typed, phone->digitNumber(), k, true);
            if (!hit) continue;
            hits.push_back(std::move(hit));
            shownHit.insert(std::move(shown));
        }
    }
    return hits;
}

void ZVNumberSearch::prepare(const Between&) { SearchDataCache::shared().numberIndex(); }

// The index narrows the walk to phones that hold the typed digits; numberHit still tests each one
// against its display form and makes the highlight.
std::optional<ZVDefaultSearch::Hits> ZVNumberSearch::query(const std::string& keyword) {
    const size_t k = text::utf16Length(keyword);
    const std::string typed = digitForm(keyword);
    auto index = SearchDataCache::shared().numberIndex();
    if (!index) return std::nullopt;
    Hits hits;
    if (typed.size() != k || k == 0) return hits;  // a keyword with other characters finds no numbers
    // Only phones whose digit form holds the typed digits can be hits; they come in the
    // walk's order, so the display forms already hit are those of the same contact.
    const std::vector<uint32_t> holding = index->phonesHolding(typed);
    // The entries, their phones and contacts lie apart in memory: each is asked for ahead
    // of its use, so that the misses of the list overlap instead of coming one by one.
    for (uint32_t p : holding) __builtin_prefetch(&index->phones[p]);
    for (uint32_t p : holding) {
        const auto& entry = index->phones[p];
        __builtin_prefetch(entry.phone.get());
        __builtin_prefetch(&index->contacts[entry.contact]);
    }
    std::vector<std::string> shownHit;
    // No contact stands at position -1, so the first phone counts as the start of a new contact.
    int64_t contact = -1;
    for (uint32_t p : holding) {
        const auto& entry = index->phones[p];
        // Relies on a contact's phones coming one after another; if they were scattered, a number
        // shown twice could give two rows.
        if (entry.contact != contact) shownHit.clear();
        contact = entry.contact;
        std::string shown = entry.phone->displayNumber();
        if (std::find(shownHit.begin(), shownHit.end(), shown) != shownHit.end()) continue;
        const auto& person = index->contacts[entry.contact];
        auto hit = numberHit(person.personID, person.name, shown, typed, entry.digits, k, false);
        // A display form is noted only after a hit, so a later phone with the same display form
        // but other digits is still tested.
        if (!hit) continue;
        hits.push_back(std::move(hit));
        shownHit.push_back(std::move(shown));
    }
    return hits;
}

// Asks the call log's store directly, while query below matches the numbers held by
// SearchDataCache.
std::optional<ZVDefaultSearch::Hits> ZVCalllogSearch::queryScan(const std::string& keyword) {
    auto found = CallLogDBA::searchCalllog(keyword);
    if (!found) return std::nullopt;
    return Hits(found->begin(), found->end());
}

namespace {
// Whether a call-history number is a contact's, as NumberPersonMappingModel::queryContactIDByNumber
// answers it, with the number's network form kept. The engine's number index is read
// without holding its queue, so that the queue stays free for other searches. Answers
// kept from earlier checks hold while neither the map nor the index moved (both
// revisions read before any answer is found); new answers are kept at the end.
class CallNumberOwners {
public:
    // engine_ is declared before indexRevision_, so it is set when its revision is read. Should
    // the map or the index change during the checks, the answers are stored under the old revision
    // and a later check does not reuse them.
    CallNumberOwners()
        : engine_(TallisEngine::instance()),
          mapRevision_(NumberPersonMappingModel::revision()),
          indexRevision_(engine_->numbersRevision()) {}
    // found_ holds plain pointers to the stored numbers and their forms, so both must outlive this
    // object: prepare and query declare it after them.
    ~CallNumberOwners() {
        if (!found_.empty()) SearchDataCache::shared().rememberContacts(found_, mapRevision_, indexRevision_);
    }
    bool isContacts(const SearchDataCache::KnownNumber& number, const std::string* stored) {
        // An earlier answer counts only if both revisions equal those read at construction. A
        // reused answer is not noted again.
        if (number.contactKnown && number.mapRevision == mapRevision_ && number.indexRevision == indexRevision_)
            return number.contact;
        const SearchDataCache::NumberForms& forms = *number.forms;
        bool contact = NumberPersonMappingModel::getCachePersonIDByNumber(forms.digits) > 0;
        // The engine is asked only when the map has no person for the digit form.
        if (!contact)
            contact = (text::startsWith(forms.network, "+") ? engine_->queryNumberToContactWithLength(forms.network, 9)
                                                            : engine_->queryNumberToContact(forms.network)) > 0;
        found_.push_back({stored, &forms, contact});
        return contact;
    }

private:
    std::shared_ptr<TallisEngine> engine_;
    const uint64_t mapRevision_;
    const uint64_t indexRevision_;
    std::vector<SearchDataCache::FoundContact> found_;
};
}  // namespace

void ZVCalllogSearch::prepare(const Between& between) {
    const auto numbers = SearchDataCache::shared().unknownCallNumbers();
    // In slices, so that a key press, on this search thread or another, waits for one
    // slice at most.
    constexpr size_t kSlice = 256;
    std::vector<const std::string*> slice;
    const auto& list = numbers->numbers;
    // 600 numbers go in slices of 256, 256 and 88. `numbers` is held for the whole walk, since
    // each slice points to strings inside it.
    for (size_t at = 0; at < list.size(); at += kSlice) {
        slice.clear();
        for (size_t i = at; i < std::min(list.size(), at + kSlice); ++i) slice.push_back(&list[i].stored);
        {
            const auto forms = SearchDataCache::shared().numberForms(slice);
            CallNumberOwners owners;  // keeps what it found when it goes, before `between`
            // The returned answers are not used: the call is made so that new ones are noted for
            // query. Numbers without digits are left out, as query leaves them out too.
            for (size_t i = 0; i < forms.size(); ++i)
                if (!forms[i].forms->digits.empty()) owners.isContacts(forms[i], slice[i]);
        }
        between();
    }
}

// As CallLogDBA::searchCalllog, on the numbers kept between key presses: a one-character
// keyword matches at the start, a longer one anywhere, ASCII letters in either case (as
// the store's LIKE matches).
std::optional<ZVDefaultSearch::Hits> ZVCalllogSearch::query(const std::string& keyword) {
    const std::string reduced = DataBaseModel::getFormatNumber(keyword);
    if (reduced.empty()) return std::nullopt;
    // Goes by the length of the keyword as typed, not of its reduced form.
    const bool atStart = text::utf16Length(keyword) == 1;
    const std::string pattern = asciiLowered(reduced);
    const auto numbers = SearchDataCache::shared().unknownCallNumbers();
    std::vector<uint32_t> found;
    numbers->matching(pattern, atStart, found);
    Hits hits;
    if (found.empty()) return hits;
    const auto callers = SearchDataCache::shared().callerRows();
    const auto now = static_cast<int64_t>(platform::Clock::now());
    const std::string typedDigits = tallis::FormatPhoneNumber::digitNumber(reduced);
    std::vector<SearchDataCache::KnownNumber> forms;
    // forms[i] belongs to the number at found[i], and the loop below relies on the two staying in
    // step.
    SearchDataCache::shared().numberForms(*numbers, found, forms);
    // The rows share one block (each an aliasing pointer into it): one allocation for the
    // answer instead of one per row. Its room is made once, so the rows never move; only
    // the rows used are made.
    auto block = std::make_shared<std::vector<DialResultModel>>();
    // found.size() is enough because each found number adds one row at most. Growth past it would
    // leave the pointers handed out earlier dangling.
    block->reserve(found.size());
    // Kept between key presses of the thread, so that it does not grow anew each time.
    thread_local platform::ProbeSet<std::string_view> seen;
    seen.clear();
    bool seenEmpty = false;
    CallNumberOwners owners;
    for (size_t i = 0; i < forms.size(); ++i) {
        const SearchDataCache::NumberForms& number = *forms[i].forms;
        // Contacts' numbers go out before their key is noted, so they cannot take the place of
        // another number with the same key.
        if (number.digits.empty() || owners.isContacts(forms[i], &numbers->numbers[found[i]].stored)) continue;
        // Keeps the first row of each key. std::exchange returns the old flag, so the first number
        // with an empty key passes and later ones are skipped.
        if (number.key.empty() ? std::exchange(seenEmpty, true) : !seen.insert(number.key)) continue;
        // Points to one row but shares ownership of the block, so the whole block lives until the
        // last of its rows is let go.
        std::shared_ptr<DialResultModel> hit(block, &block->emplace_back());
        hit->number = number.shown;
        hit->setHitNumberInfo(HandleQueryContent::numberHighlight(hit->number, typedDigits, number.digits));
        // Without caller rows the hit goes out with no caller ID. `now` was read once, so the rows
        // of one answer are all held against the same time.
        if (callers) hit->callerID = callers->fresh(number.callerKey, now);
        hits.push_back(std::move(hit));
    }
    seen.clear();  // its views point into the forms, which may go
    return hits;
}

// ---- contact properties ----

text::Range ZVAttributeSearch::matchRange(const std::string& keyword, const std::string& value) {
    // A one-character keyword must open the value, a longer one may stand anywhere: "s" finds
    // "sales" as {0, 1} but not "boss", while "es" finds "sales" as {3, 2}. No match gives a
    // length of 0, which the callers test.
    const text::Range r = HandleQueryContent::rangeIgnoringCase(value, keyword);
    if (r.length == 0) return {0, 0};
    if (text::utf16Length(keyword) == 1) return value.rfind(keyword, 0) == 0 ? r : text::Range{0, 0};
    return r;
}

std::optional<ZVDefaultSearch::Hits> ZVAttributeSearch::query(const std::string& keyword) {
    Hits hits;
    const auto models = ContactPropertyCacheManager::shareManager()->allCachePropertyValuesDict();
    for (const auto& [property, model] : models) {
        // Tested before each property, so a newer keyword ends the walk and the hits gathered so
        // far are thrown away. A searcher without a data source stops here at its first property.
        if (!validateQuery(keyword)) return std::nullopt;
        if (property == platform::ab::kPersonCreationDateProperty || !model) continue;
        auto values = model->contactPropertyValues();
        if (values.empty()) continue;
        insertObjectsFromArray(hits, queryContractSingleAtrribute(values, keyword, property));
    }
    return hits;
}

// Gives one row at most for each entry; null entries and entries without a match are passed over.
ZVDefaultSearch::Hits ZVAttributeSearch::queryContractSingleAtrribute(
    const std::optional<std::vector<std::shared_ptr<const AttributeModel>>>& entries, const std::string& keyword,
    int32_t property) {
    Hits hits;
    if (!entries) return hits;
    for (const auto& entry : *entries) {
        if (!entry) continue;
        auto hit = setQueryAttributeResult(property, *entry, keyword);
        if (hit && !hit->number.empty()) hits.push_back(std::move(hit));
    }
    return hits;
}

std::shared_ptr<ContractResultModel> ZVAttributeSearch::setQueryAttributeResult(int32_t property,
                                                                                const AttributeModel& entry,
                                                                                const std::string& keyword) {
    namespace ab = platform::ab;
    std::string matched;
    text::Range range;
    std::optional<std::string> caption;
    // The listed properties hold one text, the others a list of labelled values. Either branch
    // returns early without a match, or leaves the matched text, its range and a caption for the
    // row built at the end.
    switch (property) {
    case ab::kPersonNicknameProperty:
    case ab::kPersonOrganizationProperty:
    case ab::kPersonJobTitleProperty:
    case ab::kPersonDepartmentProperty:
    case ab::kPersonBirthdayProperty:
    case ab::kPersonNoteProperty: {
        const std::string* value = entry.text();
        if (!value || value->empty()) return nullptr;
        // Notes match anywhere, also for one character.
        range = property == ab::kPersonNoteProperty ? HandleQueryContent::rangeIgnoringCase(*value, keyword)
                                                    : matchRange(keyword, *value);
        if (range.length == 0) return nullptr;
        matched = *value;
        caption = ab::AddressBook::localizedPropertyName(property);
        break;
    }
    default: {
        const auto* labels = entry.labels();
        if (!labels) return nullptr;
        bool found = false;
        for (const auto& label : *labels) {
            std::string value;
            std::optional<std::string> itsCaption;
            // An instant message account is matched by its user name and captioned with its
            // service; other values must be strings and are captioned with their label.
            if (property == ab::kPersonInstantMessageProperty) {
                auto account = label.labelValue.recordAs<IMDataModel>();
                if (!account) continue;
                value = account->username;
                itsCaption = account->service;
            } else {
                if (!label.labelValue.isString()) continue;
                value = label.labelValue.stringValue();
                itsCaption = label.labelKey;
            }
            if (value.empty()) continue;
            range = matchRange(keyword, value);
            if (range.length == 0) continue;
            matched = std::move(value);
            caption = std::move(itsCaption);
            found = true;
            // The first matching value ends the walk, so an entry with three matching values still
            // gives one row.
            break;
        }
        if (!found) return nullptr;
    }
    }
    auto hit = std::make_shared<ContractResultModel>();
    hit->personID = entry.personID;
    // A contact the cache does not hold leaves the name empty, and the row is still returned.
    if (auto record = cache().contactCacheItem(entry.personID)) hit->name = record->fullName.value_or("");
    // The matched text travels in `number` and its highlight in hitNumberInfo, the fields a phone
    // hit uses; attributeID tells the two apart. With a property other than the phone,
    // ZVDefaultSearch::removeRepeatRecord drops the person's later hits.
    hit->number = std::move(matched);
    hit->hitNumberInfo = range;
    hit->type = std::move(caption);
    hit->attributeID = property;
    return hit;
}
