#include "app/search/TallisEngine.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "app/foundation/NativeTextConversions.h"
#include "app/foundation/database/CallCounts.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/search/CallCountModel.h"
#include "app/search/CityGroupModel.h"
#include "app/search/CityNumberSourceAdapter.h"
#include "app/search/SearchItemModel.h"
#include "app/search/YellowFileModel.h"
#include "platform/base/Mutex.h"
#include "platform/base/Utf.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/NotificationCenter.h"
#include "tallis/search/CharTables.h"
#include "tallis/search/ContactEngine.h"
#include "tallis/yellow/YellowSearch.h"

namespace {

// The queue-specific key that marks the engine queues; its value is the queue's label.
const char kEngineQueueKey = 0;
constexpr const char* kEngineQueueLabel = "com.zuvi.dialer.searchengine";

std::u16string toU16(const TallisEngine::Text& text) { return convertNSStringToU16String(text); }

}  // namespace

std::shared_ptr<TallisEngine> TallisEngine::instance() {
    // Kept for the life of the process and never destroyed, so that no exit-time
    // destructor waits on the engine queue.
    static const std::shared_ptr<TallisEngine>* shared = new std::shared_ptr<TallisEngine>([] {
        auto engine = std::make_shared<TallisEngine>();
        // A new SIM operator would rename the city groups; the engine keeps them.
        std::weak_ptr<TallisEngine> weak = engine;
        platform::NotificationCenter::defaultCenter().addObserver(engine.get(), N_CARRIER_CHANGED, nullptr,
                                                                  [weak](const platform::Notification&) {
                                                                      if (auto self = weak.lock())
                                                                          self->clearCityGroups();
                                                                  });
        return engine;
    }());
    return *shared;
}

TallisEngine::TallisEngine(std::shared_ptr<tallis::ICityNumberSource> numbers)
    : searchEngineOperationqueue_(platform::Queue::serial(kEngineQueueLabel)) {
    searchEngineOperationqueue_->setSpecific(&kEngineQueueKey, std::make_shared<std::string>(kEngineQueueLabel));
    if (!numbers) numbers = std::make_shared<CityNumberSourceAdapter>();
    searchEngine =
        std::make_unique<tallis::ContactEngine>(0, std::move(numbers), std::make_unique<tallis::YellowSearchManager>());
}

TallisEngine::~TallisEngine() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Queued writes still reach the engine before it goes; sets not yet made are not made,
    // and a turn already queued finds nothing left to make.
    if (searchEngineOperationqueue_)
        for (bool turnQueued = true; turnQueued;)
            searchEngineOperationqueue_->sync([&] {
                keywordsAhead_.clear();
                turnQueued = keywordTurnQueued_;
            });
    // The number-data sets go before the files they read.
    searchEngine.reset();
}

bool TallisEngine::isOnEngineQueue() const {
    return searchEngineOperationqueue_ && searchEngineOperationqueue_->isCurrent();
}

void TallisEngine::excuteOperateEngine(Block block) {
    if (!block) return;
    if (!searchEngineOperationqueue_ || isOnEngineQueue()) {
        block();
        return;
    }
    searchEngineOperationqueue_->async(std::move(block));
}

void TallisEngine::excuteQueryEngine(const Block& block) {
    if (!block) return;
    if (!searchEngineOperationqueue_ || isOnEngineQueue()) {
        block();
        return;
    }
    searchEngineOperationqueue_->sync([&block] {
        try {
            block();
        } catch (const std::exception&) {
            // Dropped: the query answers what it had filled so far.
        }
    });
}

// ---- contacts ----

void TallisEngine::addContactToEngineFullNameHasNumber(int32_t personID, const Text& fullName, bool hasNumber) {
    excuteOperateEngine([this, personID, name = toU16(fullName), hasNumber] {
        searchEngine->addContact(personID, name, 0, 0, true, hasNumber);
    });
}

void TallisEngine::initContactToEngineFullNameHasNumber(int32_t personID, const Text& fullName, bool hasNumber) {
    searchEngine->addContact(personID, toU16(fullName), 0, 0, true, hasNumber);
}

void TallisEngine::initContactsToEngine(const std::vector<InitialName>& names) {
    // Stored one at a time (each name converted once, straight into its record), then
    // every key made at once.
    std::u16string name;
    for (const InitialName& initial : names) {
        name.clear();
        if (initial.fullName) name = toU16(*initial.fullName);
        searchEngine->insertContact(initial.personID, name, 0, 0, true, initial.hasNumber);
    }
    searchEngine->addKeysOfInserted();
}

void TallisEngine::updateContactToEngineFullNameHasNumber(int32_t personID, const Text& fullName, bool hasNumber) {
    excuteOperateEngine([this, personID, name = toU16(fullName), hasNumber] {
        const int weight = calcuWeightByPersonID(personID);
        searchEngine->updateContact(personID, name, weight, 0, true, hasNumber);
    });
}

void TallisEngine::deleteContactByPersonID(int32_t personID) {
    excuteOperateEngine([this, personID] { searchEngine->deleteContact(personID); });
}

void TallisEngine::changeCacheContractPersonIDFullNameHasNumber(int kind, int32_t personID, const Text& fullName,
                                                                bool hasNumber) {
    switch (kind) {
    case 0: addContactToEngineFullNameHasNumber(personID, fullName, hasNumber); break;
    case 1: updateContactToEngineFullNameHasNumber(personID, fullName, hasNumber); break;
    case 2: deleteContactByPersonID(personID); break;
    default: break;
    }
}

// ---- numbers ----

void TallisEngine::writeNumbers(std::function<void()> write) {
    if (!searchEngineOperationqueue_ || isOnEngineQueue()) {
        platform::MutexLock lock(numbersMutex_);
        numbersRevision_.fetch_add(1, std::memory_order_release);
        write();
        return;
    }
    // Counted pending before the revision moves: a reader that sees the new revision
    // also sees the write pending and waits for it.
    pendingNumberWrites_.fetch_add(1, std::memory_order_acq_rel);
    numbersRevision_.fetch_add(1, std::memory_order_release);
    searchEngineOperationqueue_->async([this, write = std::move(write)] {
        {
            platform::MutexLock lock(numbersMutex_);
            write();
        }
        pendingNumberWrites_.fetch_sub(1, std::memory_order_acq_rel);
    });
}

void TallisEngine::addNumberToContactWithNumberWithPhoneID(int32_t contactID, const Text& number, int32_t phoneID) {
    writeNumbers(
        [this, contactID, phone = toU16(number), phoneID] { searchEngine->addNumber(phoneID, contactID, phone); });
}

void TallisEngine::initNumberToContactWithNumberWithPhoneID(int32_t contactID, const Text& number, int32_t phoneID) {
    addNumberToContactWithNumberWithPhoneID(contactID, number, phoneID);
}

void TallisEngine::deleteNumberToContactContactIDPhoneID(const Text& number, int32_t contactID, int32_t phoneID) {
    writeNumbers(
        [this, contactID, phone = toU16(number), phoneID] { searchEngine->deleteNumber(phoneID, contactID, phone); });
}

int32_t TallisEngine::queryNumberToContactWithLength(const Text& number, int length) {
    const std::u16string phone = toU16(number);
    std::vector<long> ids;
    auto read = [&] {
        platform::MutexLock lock(numbersMutex_);
        searchEngine->queryNumber(phone, length, ids);
    };
    // Writes queued before this read come first, as they would on the queue.
    if (pendingNumberWrites_.load(std::memory_order_acquire) > 0)
        excuteQueryEngine(read);
    else
        read();
    return ids.empty() ? -1 : static_cast<int32_t>(ids.front());
}

int32_t TallisEngine::queryNumberToContact(const Text& number) { return queryNumberToContactWithLength(number, 7); }

// ---- weights ----

void TallisEngine::updateContactsWeights(const std::vector<std::shared_ptr<CallCountModel>>& counts) {
    for (const auto& count : counts)
        if (count) updateContactWeightToEngineWeight(count->personID, calcuWeight(count));
}

int TallisEngine::calcuWeight(const std::shared_ptr<CallCountModel>& count) const {
    if (!count || count->callCount <= 0) return 0;
    const int now = static_cast<int>(platform::Clock::now());
    const int days = (now - count->callTime) / 86400;
    return days < 60 ? count->callCount + (60 - days) : count->callCount;
}

int TallisEngine::calcuWeightByPersonID(int32_t personID) const {
    if (personID <= 0) return 0;
    const CallCounts::PersonCalls calls = CallCounts::forPerson(personID);
    return calcuWeight(CallCountModel::callCountCountLastTime(personID, calls.callCount, calls.lastCallTime));
}

void TallisEngine::updateContactWeightToEngineWeight(int32_t personID, int weight) {
    excuteOperateEngine([this, personID, weight] {
        tallis::IContactRecord* record = searchEngine->getContact(personID);
        if (!record) return;
        const std::u16string name = record->getName();
        searchEngine->updateContact(personID, name, weight, record->getTag(), record->isEnabled(), record->hasNumber());
    });
}

// ---- city groups ----

std::vector<std::shared_ptr<CityGroupModel>> TallisEngine::getCityGroup() {
    std::vector<tallis::CityResult> records;
    std::vector<tallis::CityResult*> ordered;  // the engine orders the slots, not the records
    // The count and the fill share one queue turn, so no group comes or goes between them.
    excuteQueryEngine([&] {
        const int count = std::max(0, searchEngine->getCityGroupCount());
        records.resize(static_cast<size_t>(count));
        ordered.clear();
        for (auto& record : records) ordered.push_back(&record);
        searchEngine->getCityGroups(ordered.data(), count);
    });
    std::vector<std::shared_ptr<CityGroupModel>> groups;
    groups.reserve(ordered.size() + 1);
    for (const auto* record : ordered) {
        auto group = std::make_shared<CityGroupModel>();
        group->setCityName(convertU16StringToNSString(record->name16()));
        std::vector<int32_t> ids;
        for (long id : record->contacts()) ids.push_back(static_cast<int32_t>(id));
        group->setContactIDs(std::move(ids));
        groups.push_back(std::move(group));
    }
    return groups;
}

void TallisEngine::clearCityGroups() {}

// ---- names ----

std::vector<std::shared_ptr<SearchItemModel>> TallisEngine::queryByContractNameHasNumber(const Text& keyword,
                                                                                         bool hasNumber) {
    // Folded with the engine's own table, so keywords and keys fold alike and the
    // highlighted ranges stay in the name's units.
    std::u16string key = toU16(keyword);
    for (auto& c : key) c = tallis::toLowerCase(c);
    std::vector<std::shared_ptr<SearchItemModel>> items;
    excuteQueryEngine([&] {
        if (!nameResults_) nameResults_ = std::make_unique<tallis::SearchResultValues>();
        searchEngine->queryContactValues(key, *nameResults_, true, hasNumber);
        if (searchEngine->indexTable().keyStamp() != shortKeywordsStamp_) queueShortKeywords();
        queueKeywordsFurther(key);
        // Made while the queue is held: the kept results are the next query's room.
        // The items share one block (each row an aliasing pointer into it): one
        // allocation for the answer instead of one per row.
        items.reserve(nameResults_->count);
        auto block = itemBlock(nameResults_->order.size());
        // The names lie in the engine's records, scattered: each is asked for ahead of its
        // use (the string, then its units), so that the misses of the list overlap.
        const auto& values = nameResults_->values;
        for (uint32_t at : nameResults_->order) __builtin_prefetch(&values[at].getName());
        for (uint32_t at : nameResults_->order) __builtin_prefetch(values[at].getName().data());
        size_t next = 0;
        for (uint32_t at : nameResults_->order) {
            const tallis::SearchResult& result = values[at];
            std::shared_ptr<SearchItemModel> item(block, &(*block)[next++]);
            // Every field set, as a new item has it: the block may have been used before.
            item->personID = static_cast<int32_t>(result.getId());
            platform::text::assignFromUtf16(item->name, result.getName());
            item->number.clear();
            const auto& hits = result.getHits();
            item->hitNameInfo.assign(hits.begin(), hits.end());
            item->hitNumberInfo = platform::text::Range{};
            item->attributeID = 0;
            items.push_back(std::move(item));
        }
    });
    return items;
}

std::shared_ptr<std::vector<SearchItemModel>> TallisEngine::itemBlock(size_t count) {
    constexpr size_t kKeptBlocks = 4;  // the screen's rows, the rows being handed over and spares
    constexpr size_t kLargestKept = 2048;
    for (auto& block : itemBlocks_) {
        if (block.use_count() != 1) continue;
        // Whoever let go of the last row is done with it before the rows are filled again.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (block->size() < count) block->resize(count);
        return block;
    }
    auto block = std::make_shared<std::vector<SearchItemModel>>(count);
    if (count <= kLargestKept && itemBlocks_.size() < kKeptBlocks) itemBlocks_.push_back(block);
    return block;
}

void TallisEngine::keepShortKeywords() {
    excuteOperateEngine([this] { queueShortKeywords(); });
}

void TallisEngine::waitForKeywordsAhead() {
    // Each turn queues the next one behind this wait: wait again until none is left.
    while (keywordsAheadLeft() > 0) {}
}

size_t TallisEngine::keywordsAheadLeft() {
    size_t left = 0;
    excuteQueryEngine([&] { left = keywordsAhead_.size(); });
    return left;
}

namespace {
constexpr size_t kMakeAheadFrom = tallis::IndexTable::kMakeAheadFrom;
}  // namespace

void TallisEngine::queueShortKeywords() {
    shortKeywordsStamp_ = searchEngine->indexTable().keyStamp();
    if (shortKeywordsQueued_) return;  // the queued turns make them for the newest keys
    shortKeywordsQueued_ = true;
    std::vector<std::u16string> keywords = searchEngine->indexTable().keywordsToMakeAhead(kMakeAheadFrom, 1);
    for (auto& keyword : keywords) queueKeywordAhead(std::move(keyword));
}

void TallisEngine::queueKeywordsFurther(const std::u16string& keyword) {
    auto further = searchEngine->indexTable().keywordsOneKeyFurther(keyword, tallis::IndexTable::kMakeFurtherFrom);
    // Ahead of the short keywords still waiting, in their own order.
    for (auto next = further.rbegin(); next != further.rend(); ++next) queueKeywordAhead(std::move(*next), true);
}

void TallisEngine::queueKeywordAhead(std::u16string keyword, bool first) {
    if (first)
        keywordsAhead_.push_front(std::move(keyword));
    else
        keywordsAhead_.push_back(std::move(keyword));
    if (keywordTurnQueued_) return;
    keywordTurnQueued_ = true;
    searchEngineOperationqueue_->async([this] { makeKeywordAhead(); });
}

void TallisEngine::makeKeywordAhead() {
    keywordTurnQueued_ = false;
    if (keywordsAhead_.empty()) return;
    const std::u16string keyword = std::move(keywordsAhead_.front());
    keywordsAhead_.pop_front();
    // Queried as the dial pad queries (contacts with a number): the candidate set is made
    // and the outcomes of the exact checks of the keys listed are kept.
    if (!nameResults_) nameResults_ = std::make_unique<tallis::SearchResultValues>();
    searchEngine->queryContactValues(keyword, *nameResults_, true, true);
    if (!keywordsAhead_.empty()) {
        // Behind what was queued meanwhile: a waiting query goes first.
        keywordTurnQueued_ = true;
        searchEngineOperationqueue_->async([this] { makeKeywordAhead(); });
        return;
    }
    shortKeywordsQueued_ = false;
    // Keys added meanwhile dropped what was made: the next name query queues it again.
    if (searchEngine->indexTable().keyStamp() != shortKeywordsStamp_) shortKeywordsStamp_ = 0;
}

void TallisEngine::ClearResultList(std::vector<tallis::ISearchResult*> list) {
    for (auto* result : list) delete result;
    list.clear();
}
