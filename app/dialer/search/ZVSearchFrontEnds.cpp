/*
 * Takes a keyword through an ordered list of searchers and turns their merged hits into one
 * answer. The shared query walks a copy of the list, gives up once validateQuery refuses the
 * keyword, and lets removeRepeatRecord thin the merged hits, so list order decides which hit of a
 * person is seen first. The dial pad's front end can swap its name searcher and call history query
 * while a search runs, both under the list's lock. ContactSearchModel picks a front end by search
 * type, starts a thread over it and posts each result as a notification.
 */
#include "app/dialer/search/ZVSearchFrontEnds.h"

#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "app/calllog/ZVQueryCallogDefault.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/search/SearchItemModel.h"
#include "app/dialer/search/SearchDataCache.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NotificationCenter.h"

// ---- shared ----

std::vector<std::shared_ptr<ZVDefaultSearch>> ZVSearchFrontEnd::searchObjects() const {
    platform::MutexLock lock(listMutex_);
    return searchObjects_;
}

// None means validateQuery refused the keyword; an empty list means the walk ended without a hit.
// The test comes before each searcher and not after the last, so a finished walk is returned
// whatever was queued meanwhile.
std::optional<ZVDefaultSearch::Hits> ZVSearchFrontEnd::query(const std::string& keyword) {
    SearchDataCache::OneLook oneLook;
    Hits hits;
    for (const auto& searcher : searchObjects()) {
        if (!validateQuery(keyword)) return std::nullopt;
        // The searcher is told how many hits are merged so far: with 21 of them, ZVNumberSearch
        // sits out for "138" but still runs for "1381".
        if (!searcher->isExcuteQuery(keyword, static_cast<int32_t>(hits.size()))) continue;
        auto answer = searcher->query(keyword);
        if (answer && completesEachAnswer()) answer = searcher->completeQuery(*answer);
        insertObjectsFromArray(hits, std::move(answer));
    }
    return removeRepeatRecord(std::move(hits));
}

// ---- contact list and picker ----

ZVContactSeach::ZVContactSeach() {
    platform::MutexLock lock(listMutex_);
    searchObjects_.reserve(4);
    searchObjects_.push_back(std::make_shared<ZVContactNameSearch>());
    searchObjects_.push_back(std::make_shared<ZVNameSearch>());
    searchObjects_.push_back(std::make_shared<ZVNumberSearch>());
    // Must stay last: setDataSource finds the attribute searcher by that place.
    searchObjects_.push_back(std::make_shared<ZVAttributeSearch>());
}

bool ZVContactSeach::validateQuery(const std::string& keyword) {
    return !keyword.empty() && ZVDefaultSearch::validateQuery(keyword);
}

void ZVContactSeach::setDataSource(ZVSearchDataSource* source) {
    ZVDefaultSearch::setDataSource(source);
    auto list = searchObjects();
    if (!list.empty()) list.back()->setDataSource(source);
}

// ---- SMS recipient picker ----

ZVContactWithPhoneSearch::ZVContactWithPhoneSearch() {
    platform::MutexLock lock(listMutex_);
    searchObjects_.push_back(std::make_shared<ZVContactNameSearch>());
    searchObjects_.push_back(std::make_shared<ZVNameSearch>());
    searchObjects_.push_back(std::make_shared<ZVNumberSearch>());
    // Listed as the contact list lists it, but never given the keyword source: its
    // keyword test always fails, so it adds nothing to this picker.
    searchObjects_.push_back(std::make_shared<ZVAttributeSearch>());
}

bool ZVContactWithPhoneSearch::validateQuery(const std::string& keyword) {
    return !keyword.empty() && ZVDefaultSearch::validateQuery(keyword);
}

ZVDefaultSearch::Hits ZVContactWithPhoneSearch::removeRepeatRecord(Hits hits) {
    Hits kept;
    // The first row of a person wins, so a contact that completeQuery spread over three phones
    // comes back as one row.
    std::set<int32_t> seen;
    for (const auto& hit : hits)
        if (hit->personID <= 0 || seen.insert(hit->personID).second) kept.push_back(hit);
    return kept;
}

// ---- gesture picker ----

ZVGestureSearch::ZVGestureSearch() {
    platform::MutexLock lock(listMutex_);
    searchObjects_.push_back(std::make_shared<ZVContactNameSearch>());
    searchObjects_.push_back(std::make_shared<ZVGestureNameSearch>());
    searchObjects_.push_back(std::make_shared<ZVNumberSearch>());
}

bool ZVGestureSearch::validateQuery(const std::string& keyword) {
    return !keyword.empty() && ZVDefaultSearch::validateQuery(keyword);
}

ZVDefaultSearch::Hits ZVGestureSearch::removeRepeatRecord(Hits hits) {
    Hits kept;
    std::set<std::pair<int32_t, std::string>> seen;
    for (const auto& hit : hits) {
        // The key is the number without its punctuation, so "12-34" and "1234" of one person make
        // one row, shown in whichever form came first.
        std::string digits;
        for (char c : hit->number)
            if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#') digits.push_back(c);
        if (hit->personID <= 0 || seen.insert({hit->personID, digits}).second) kept.push_back(hit);
    }
    return kept;
}

// ---- dial pad ----

ZVDailerSearch::ZVDailerSearch(int32_t keyboard, int32_t calllogFilter) {
    {
        // The block ends the lock before the two setters below take it themselves.
        platform::MutexLock lock(listMutex_);
        searchObjects_.reserve(3);
        searchObjects_.push_back(std::make_shared<ZVNumberSearch>());
        searchObjects_.push_back(std::make_shared<ZVCalllogSearch>());
    }
    setKeyBoradType(keyboard);
    setZVQueryCallog(calllogFilter);
}

void ZVDailerSearch::setKeyBoradType(int32_t keyboard) {
    platform::MutexLock lock(listMutex_);
    // A set nameSearch_ means its searcher stands at the head of the list, so the head is the one
    // to erase. Erasing and inserting happen under one lock: a search that copies the list during
    // a swap does not find it without a name searcher.
    if (nameSearch_) {
        searchObjects_.erase(searchObjects_.begin());
        nameSearch_.reset();
    }
    // Only 0 and 1 are ever passed; anything else is taken as T9.
    if (keyboard == 1)
        nameSearch_ = std::make_shared<ZVQwertyNameSearch>();
    else
        nameSearch_ = std::make_shared<ZVT9NameSearch>();
    searchObjects_.insert(searchObjects_.begin(), nameSearch_);
}

void ZVDailerSearch::setZVQueryCallog(int32_t filter) {
    // Made before the lock is taken, so a search asking for the query object does not wait while
    // it is built.
    auto fresh = ZVQueryCallogDefault::createQueryCalllogObject(filter);
    platform::MutexLock lock(listMutex_);
    calllogQuery_ = std::move(fresh);
}

std::shared_ptr<ZVQueryCallogDefault> ZVDailerSearch::calllogQuery() const {
    platform::MutexLock lock(listMutex_);
    return calllogQuery_;
}

bool ZVDailerSearch::validateQuery(const std::string& keyword) { return ZVDefaultSearch::validateQuery(keyword); }

bool ZVDailerSearch::readyToPrepare() const { return ContactCacheDataManager::isEngineInited(); }

void ZVDailerSearch::prepare(const Between& between) {
    SearchDataCache::shared().readAllMainPhones(between);
    for (const auto& searcher : searchObjects()) {
        // Called before each searcher, the first included, so queued keywords need not wait for
        // the whole read-ahead.
        between();
        searcher->prepare(between);
    }
}

std::optional<SearchResultModel::Entries> ZVDailerSearch::search(const std::string& keyword) {
    if (keyword.empty()) {
        // The search keeps its own reference: a swap meanwhile frees nothing under it.
        auto query = calllogQuery();
        // No query object gives no answer at all, while an empty history gives an empty list.
        if (!query) return std::nullopt;
        SearchResultModel::Entries out;
        for (auto& record : query->queryCallog()) out.emplace_back(std::move(record));
        return out;
    }
    return ZVDefaultSearch::search(keyword);
}

// ---- contact search model ----

platform::Value::Dictionary SearchResultRecord::encodeFields() const {
    platform::Value::Dictionary out;
    if (result) {
        out["searchKey"] = result->searchKey ? platform::Value(*result->searchKey) : platform::Value();
        out["searchType"] = platform::Value(static_cast<int64_t>(result->searchType));
    }
    return out;
}

// Null stands for a type without a contact search, 0 of the dial pad included; the constructor
// turns it into an exception.
std::shared_ptr<ZVDefaultSearch> ContactSearchModel::createSearchEngine(int32_t searchType) {
    switch (searchType) {
    case 1: return std::make_shared<ZVContactSeach>();
    case 3: return std::make_shared<ZVContactPickerSeach>();
    case 4: return std::make_shared<ZVContactWithPhoneSearch>();
    case 6: return std::make_shared<ZVGestureSearch>();
    default: return nullptr;
    }
}

ContactSearchModel::ContactSearchModel(int32_t searchType) : seachtype_(searchType) {
    auto engine = createSearchEngine(searchType);
    // Thrown before the thread exists: the destructor does not run for an object whose constructor
    // throws, so stopRunLoop is not called on an empty pointer.
    if (!engine) throw std::invalid_argument("no contact search for search type " + std::to_string(searchType));
    searchEngineThread_ = std::make_unique<SearchEngineThread>(std::move(engine), this);
    searchEngineThread_->start();
}

// The thread's source holds this model as a plain pointer, so it must be detached before the model
// goes.
ContactSearchModel::~ContactSearchModel() { searchEngineThread_->stopRunLoop(); }

void ContactSearchModel::query(const std::string& keyword) {
    if (!keyword.empty())
        searchEngineThread_->addQueryContent(keyword);
    else
        searchEngineThread_->cleanAllContent();
}

void ContactSearchModel::searchDidFinish(const std::shared_ptr<SearchResultModel>& result) {
    platform::Value::Dictionary info;
    info[KEY_RESULT_LIST_CHANGED] =
        platform::Value(std::shared_ptr<platform::Record>(std::make_shared<SearchResultRecord>(result)));
    platform::NotificationCenter::defaultCenter().post(N_CONTACT_SEARCH_RESULT_CHANGED, nullptr,
                                                       platform::Value(std::move(info)));
}
