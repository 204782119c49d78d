#pragma once
// The searchers: each answers one kind of question for one keyword on its front end's
// search thread. ZVDefaultSearch is their base and the base of the front ends; the
// keyword tests are in HandleQueryContent.
//
// They read the contact cache and the property cache only through the caches' copies
// (contactsCacheDict, getAllCacheContact, contactCacheItem, allCachePropertyValuesDict),
// never a structure that may change under them. What the dial pad reads on every key
// press (the call history's person map and numbers of no contact, main phones, the
// numbers by their digits) comes from SearchDataCache, which rebuilds it whenever its
// source changed; the searchers themselves keep nothing between keywords. The ...Scan
// functions answer the same from the sources themselves, for comparison.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/numbers/SearchResultModel.h"
#include "platform/base/Utf.h"

class AttributeModel;
class ContractResultModel;
class SearchItemModel;
class ZVSearchDataSource;

namespace HandleQueryContent {
// At least one character outside "0" to "9".
bool isContentLetter(const std::string& keyword);
// False only for exactly one of "0", "1", "#", "+", "*".
bool isQueryName(const std::string& keyword);
// Where the keyword lies in the text, ignoring case as the engine's name query folds;
// a length of 0 means no match. Between CJK keyword and text, spaces and punctuation are
// passed over and the highlight runs from the keyword's first to its last character as
// they lie in the text.
platform::text::Range isContainString(const std::string& keyword, const std::optional<std::string>& text);
// The first occurrence ignoring case, in UTF-16 units of the text; kNotFoundRange if none.
platform::text::Range rangeIgnoringCase(const std::string& text, const std::string& keyword);
// Where the typed digit form lies in a number shown as `shown` with digit form `digits`,
// in UTF-16 units of the shown form, as tallis::SearchPhoneNumber::rangeOfStringInNumbersDigitNumber
// answers it; without copies when all three are ASCII.
platform::text::Range numberHighlight(std::string_view shown, std::string_view typed, std::string_view digits);
}  // namespace HandleQueryContent

class ZVDefaultSearch {
public:
    using Hit = std::shared_ptr<SearchItemModel>;
    using Hits = std::vector<Hit>;

    virtual ~ZVDefaultSearch() = default;

    // The keyword source (not owned).
    ZVSearchDataSource* dataSource() const { return dataSource_.load(); }
    virtual void setDataSource(ZVSearchDataSource* source) { dataSource_.store(source); }

    [[nodiscard]] virtual std::optional<Hits> query(const std::string& keyword);
    virtual bool isExcuteQuery(const std::string& keyword, int32_t count);
    virtual Hits completeQuery(const Hits& hits) { return hits; }
    // One row per person unless the person's last kept row is a number hit; rows of no
    // contact are all kept.
    virtual Hits removeRepeatRecord(Hits hits);
    // The keyword is still the newest one queued.
    virtual bool validateQuery(const std::string& keyword);

    // The front end's whole answer for a keyword (by default its query's hits).
    virtual std::optional<SearchResultModel::Entries> search(const std::string& keyword);
    virtual int32_t searchType() const { return 0; }
    // Search thread, once: reads ahead what the first key presses would otherwise read
    // one by one. `between` runs between its parts and slices; the search thread serves
    // there the keywords queued meanwhile, so that a keyword waits for one slice at most
    // and reads only what its own answer needs.
    using Between = std::function<void()>;
    virtual void prepare(const Between& between) { (void)between; }
    // Whether what prepare reads has been loaded; until it has, the search thread serves
    // keywords only and asks again at each wake.
    virtual bool readyToPrepare() const { return true; }
    void prepare() {
        prepare([] {});
    }
    // Takes the results over (a copy of each row when given a copy).
    std::shared_ptr<SearchResultModel> wrapResults(SearchResultModel::Entries results, const std::string& keyword) {
        return wrapResults(std::move(results), keyword, searchType());
    }
    static std::shared_ptr<SearchResultModel> wrapResults(SearchResultModel::Entries results,
                                                          const std::string& keyword, int32_t searchType);
    static SearchResultModel::Entries entries(const Hits& hits);
    static SearchResultModel::Entries entries(Hits&& hits);
    // Appends the answer's rows; none appends nothing.
    static void insertObjectsFromArray(Hits& into, const std::optional<Hits>& answer);
    static void insertObjectsFromArray(Hits& into, std::optional<Hits>&& answer);

private:
    std::atomic<ZVSearchDataSource*> dataSource_{nullptr};
};

// Contacts whose full name holds the keyword; completes each hit with one number.
class ZVNameSearch : public ZVDefaultSearch {
public:
    [[nodiscard]] std::optional<Hits> query(const std::string& keyword) override;
    // Each hit gets the number of its person's call-history record, else the main
    // phone's display form; hits left without a number are dropped.
    Hits completeQuery(const Hits& hits) override;
    // The same in place.
    static void completeNumbers(Hits& hits);
    // The same, reading the call history and the address book for this call.
    static Hits completeQueryScan(const Hits& hits);
    virtual bool isOnlyNumberContact() const { return true; }
    static Hits substringSearch(const std::string& keyword);
};

// The engine's name query over every contact; completes each hit into one row per phone.
class ZVContactNameSearch : public ZVNameSearch {
public:
    bool isExcuteQuery(const std::string& keyword, int32_t count) override;
    [[nodiscard]] std::optional<Hits> query(const std::string& keyword) override;
    Hits completeQuery(const Hits& hits) override;
    bool isOnlyNumberContact() const override { return false; }
};

// The dial pad's engine name query over contacts with numbers, each completed with one number.
class ZVDailNameSearch : public ZVNameSearch {
public:
    bool isExcuteQuery(const std::string& keyword, int32_t count) override;
    [[nodiscard]] std::optional<Hits> query(const std::string& keyword) override;
    // The call history's numbers by person, which complete the hits, read ahead.
    void prepare(const Between& between) override;
};
class ZVT9NameSearch : public ZVDailNameSearch {};
class ZVQwertyNameSearch : public ZVDailNameSearch {
public:
    bool isExcuteQuery(const std::string& keyword, int32_t count) override;
};

// The gesture picker's substring name search; completes each hit into one copy per phone.
class ZVGestureNameSearch : public ZVDefaultSearch {
public:
    [[nodiscard]] std::optional<Hits> query(const std::string& keyword) override;
    Hits completeQuery(const Hits& hits) override;
};

// The typed digits inside the contacts' numbers.
class ZVNumberSearch : public ZVDefaultSearch {
public:
    bool isExcuteQuery(const std::string& keyword, int32_t count) override;
    [[nodiscard]] std::optional<Hits> query(const std::string& keyword) override;
    // The index of the contacts' numbers, made ahead.
    void prepare(const Between& between) override;
    // The same, walking every phone of the cache.
    [[nodiscard]] static std::optional<Hits> queryScan(const std::string& keyword);
};

// Call-history numbers of no contact.
class ZVCalllogSearch : public ZVDefaultSearch {
public:
    [[nodiscard]] std::optional<Hits> query(const std::string& keyword) override;
    // The forms of every number and whether a contact has it, made ahead.
    void prepare(const Between& between) override;
    // The same, asking the call-history store.
    [[nodiscard]] static std::optional<Hits> queryScan(const std::string& keyword);
};

// Contacts whose other properties hold the keyword. Asks the keyword source between
// properties whether the keyword is still the newest and gives up when it is not.
class ZVAttributeSearch : public ZVDefaultSearch {
public:
    [[nodiscard]] std::optional<Hits> query(const std::string& keyword) override;
    Hits queryContractSingleAtrribute(const std::optional<std::vector<std::shared_ptr<const AttributeModel>>>& entries,
                                      const std::string& keyword, int32_t property);
    std::shared_ptr<ContractResultModel> setQueryAttributeResult(int32_t property, const AttributeModel& entry,
                                                                 const std::string& keyword);
    // Rule of the match: one character only at the start and in its own case, longer
    // keywords anywhere ignoring case. The highlight, or length 0.
    static platform::text::Range matchRange(const std::string& keyword, const std::string& text);
};
