#pragma once
// The one object through which the application reaches the contact engine. It owns the
// engine and the serial engine queue that is the engine's only guard: writes are queued
// in the order they are made, queries wait for them, and both run at once when the
// caller already runs on the engine queue, so engine work can nest.
//
// Contacts and numbers come from the contact cache, weights from the call history, the
// city groups go to the contact list and the name matches to the searchers. When the
// SIM operator changes (N_CARRIER_CHANGED), clearCityGroups is called.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Mutex.h"

class CallCountModel;
class CallerIDInfoModel;
class CityGroupModel;
class ICallerTellData;
class SearchItemModel;
class YellowCityModel;
class YellowFileModel;

namespace platform {
class Queue;
}
namespace tallis {
class ContactEngine;
struct SearchResultValues;
class ICityNumberSource;
class ISearchResult;
}  // namespace tallis

class TallisEngine {
public:
    using Block = std::function<void()>;
    using Text = std::optional<std::string>;

    // The shared wrapper, made on first use and kept for the life of the process.
    static std::shared_ptr<TallisEngine> instance();

    // A wrapper with its own engine and queue; the engine files numbers by city through
    // `numbers` (the number core's adapter when null).
    explicit TallisEngine(std::shared_ptr<tallis::ICityNumberSource> numbers = nullptr);
    ~TallisEngine();
    TallisEngine(const TallisEngine&) = delete;
    TallisEngine& operator=(const TallisEngine&) = delete;

    // Engine writes: run at once on the engine queue, else queued and returned at once.
    void excuteOperateEngine(Block block);
    // Engine queries: run at once on the engine queue, else run on it and waited for.
    // An exception thrown by the block is caught and dropped.
    void excuteQueryEngine(const Block& block);
    bool isOnEngineQueue() const;

    // Contacts. initContactToEngine… touches the engine directly: only from a block that
    // runs on the engine queue.
    void addContactToEngineFullNameHasNumber(int32_t personID, const Text& fullName, bool hasNumber);
    void initContactToEngineFullNameHasNumber(int32_t personID, const Text& fullName, bool hasNumber);
    // The launch load's names at once: the engine makes the same keys, in the same
    // order, as initContactToEngineFullNameHasNumber of each in turn, in a fraction of
    // the time. Only from a block that runs on the engine queue.
    struct InitialName {
        int32_t personID;
        const Text* fullName;
        bool hasNumber;
    };
    void initContactsToEngine(const std::vector<InitialName>& names);
    void updateContactToEngineFullNameHasNumber(int32_t personID, const Text& fullName, bool hasNumber);
    void deleteContactByPersonID(int32_t personID);
    // kind 0 add, 1 update, 2 delete; any other kind does nothing.
    void changeCacheContractPersonIDFullNameHasNumber(int kind, int32_t personID, const Text& fullName, bool hasNumber);

    // Numbers, keyed by phone id.
    void addNumberToContactWithNumberWithPhoneID(int32_t contactID, const Text& number, int32_t phoneID);
    void initNumberToContactWithNumberWithPhoneID(int32_t contactID, const Text& number, int32_t phoneID);
    void deleteNumberToContactContactIDPhoneID(const Text& number, int32_t contactID, int32_t phoneID);
    // The contact of the earliest-added number matching the number's last `length`
    // digits; −1 when none does. Read under the number index's own lock, without a turn
    // of the engine queue (a name search there does not hold it up), unless number
    // writes queued before it are still waiting there.
    int32_t queryNumberToContactWithLength(const Text& number, int length);
    int32_t queryNumberToContact(const Text& number);
    // Moves with every number write (counted when it is made, before it reaches the
    // index), so that an answer kept from the number index can tell it is stale.
    uint64_t numbersRevision() const { return numbersRevision_.load(std::memory_order_acquire); }

    // Weights from the call history: count + (60 − days since the newest call) within
    // 60 days, count after that, 0 without calls.
    void updateContactsWeights(const std::vector<std::shared_ptr<CallCountModel>>& counts);
    int calcuWeight(const std::shared_ptr<CallCountModel>& count) const;
    // The weight of the person's calls in the call history.
    int calcuWeightByPersonID(int32_t personID) const;
    void updateContactWeightToEngineWeight(int32_t personID, int weight);

    // One model per city group of the engine, in the engine's order.
    std::vector<std::shared_ptr<CityGroupModel>> getCityGroup();
    // Nothing to do: the groups keep the names they got when their numbers were filed.
    void clearCityGroups();

    // The contacts whose names match the keyword, in the engine's order; with hasNumber
    // only contacts that have a number.
    std::vector<std::shared_ptr<SearchItemModel>> queryByContractNameHasNumber(const Text& keyword, bool hasNumber);
    // Queues, behind the engine's pending work, the making of what the dial pad's one-
    // digit keywords search (the engine's candidate sets and the outcomes of its exact
    // checks, which it drops when contacts are added or renamed), one keyword a turn so
    // that queries go between, so that the first press of each keyword is as quick as the
    // next ones. A name query queues it too when the sets were dropped since. The sets of
    // longer keywords (those some key fits) are made after a name query of the keyword one
    // digit shorter, before the next key press, ahead of the short keywords still waiting:
    // only those a person's typing reaches. One keyword's turn stands on the queue at a
    // time, so a query waits for at most one set, however many are still to be made.
    void keepShortKeywords();
    // Returns once the sets queued by keepShortKeywords (and the wider keywords they
    // queue in turn) are made; for tools that measure the steady state after a load.
    void waitForKeywordsAhead();
    // How many keywords' sets are still to be made (asked on the engine queue).
    size_t keywordsAheadLeft();
    // Deletes every result of the list.
    static void ClearResultList(std::vector<tallis::ISearchResult*> list);
    // Despite the name: YES for a character that is neither a letter nor a digit (space,
    // punctuation, symbols, CJK punctuation, full-width forms, Hangul) and NO for
    // letters, digits and CJK ideographs. The searchers keep the characters that answer NO.
    static bool isLetterOrDigit(int c);

    // National and city number data. Caller identification supplies the package
    // records first; without them the loading does nothing.
    void setCallerTellData(std::shared_ptr<ICallerTellData> data);
    // The launch load, on the calling thread: installs the national package when
    // needed, opens every installed package whose folder exists (the engine adds the
    // sets on its queue) and deletes the rows of the others.
    void initCallerTellSearch();
    void initNationData();
    // Copies "<from>/<file>.img" of the application package to "<to>/<file>.img",
    // removing an older copy first; a missing resource leaves none.
    static void copyFileFromTo(const std::string& file, const std::string& from, const std::string& to);
    // The package's city id names a folder inside "cityData" and that folder exists.
    bool isValidCity(const YellowCityModel& city);
    void addCitySearchData(const YellowCityModel& city);
    // Takes the city's set out of the engine (on the engine queue), then closes its files.
    void closeCityFile(const std::string& cityId);
    void closeAllCityFile();
    // Queued: removes the set of that id from the engine.
    void deleteFile(int setId);
    // The offline number data's identity of the number; nil without a mainland-China SIM
    // or when no set knows it.
    std::shared_ptr<CallerIDInfoModel> queryCallerIDByNumber(const std::string& number);
    // The open package of a city id, or null.
    std::shared_ptr<YellowFileModel> cityFile(const std::string& cityId) const;

private:
    std::shared_ptr<platform::Queue> searchEngineOperationqueue_;
    std::unique_ptr<tallis::ContactEngine> searchEngine;
    // The name queries' results, kept between queries (engine queue only).
    std::unique_ptr<tallis::SearchResultValues> nameResults_;
    // Blocks of name-query items handed out before (engine queue only). A block nobody
    // holds any more is filled again: a query then reuses its rows' storage instead of
    // allocating and clearing a new block.
    std::vector<std::shared_ptr<std::vector<SearchItemModel>>> itemBlocks_;
    std::shared_ptr<std::vector<SearchItemModel>> itemBlock(size_t count);
    // The engine's key stamp when the short keywords were last queued; engine queue only.
    uint64_t shortKeywordsStamp_ = 0;
    bool shortKeywordsQueued_ = false;
    // The keywords whose sets are still to be made, the next first (engine queue only),
    // and whether the turn that makes the next one stands on the queue.
    std::deque<std::u16string> keywordsAhead_;
    bool keywordTurnQueued_ = false;
    void queueShortKeywords();
    // Adds a keyword to make ahead, at the back or (the next key press's) at the front.
    void queueKeywordAhead(std::u16string keyword, bool first = false);
    // One turn: makes the next keyword's sets, then queues the following turn behind
    // whatever was queued meanwhile.
    void makeKeywordAhead();
    // Queues the keywords one digit further than the dial pad's keyword (engine queue only).
    void queueKeywordsFurther(const std::u16string& keyword);
    // Guards the engine's number index: written on the engine queue under it, read
    // under it from any thread.
    platform::Mutex numbersMutex_;
    // Number writes queued and not yet made; a read waits for them on the queue.
    std::atomic<int> pendingNumberWrites_{0};
    std::atomic<uint64_t> numbersRevision_{0};
    void writeNumbers(std::function<void()> write);

    mutable platform::Mutex cityMutex_;
    std::shared_ptr<ICallerTellData> callerTellData_ GUARDED_BY(cityMutex_);
    std::map<std::string, std::shared_ptr<YellowFileModel>> cityDictionary GUARDED_BY(cityMutex_);
    // Takes a model that leaves cityDictionary out of the engine, then closes it.
    void retireCityFile(std::shared_ptr<YellowFileModel> model);
};
