#pragma once
// The front ends: the searcher a screen's search thread runs. Each runs its searchers
// one after the other for a keyword, stops as soon as the keyword is no longer the
// newest, merges their hits and wraps them with its search type.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/dialer/search/SearchEngineThread.h"
#include "app/dialer/search/ZVSearchers.h"
#include "platform/base/Mutex.h"
#include "platform/foundation/Value.h"

class ZVQueryCallogDefault;

// What every front end shares: the searcher list, guarded by its own lock; a search
// runs with the searchers that were in the list when it started.
class ZVSearchFrontEnd : public ZVDefaultSearch {
public:
    [[nodiscard]] std::optional<Hits> query(const std::string& keyword) override;
    // The searchers, copied under the list's lock.
    std::vector<std::shared_ptr<ZVDefaultSearch>> searchObjects() const;

protected:
    // Whether each searcher's answer goes through its completeQuery.
    virtual bool completesEachAnswer() const { return false; }
    mutable platform::Mutex listMutex_;
    std::vector<std::shared_ptr<ZVDefaultSearch>> searchObjects_ GUARDED_BY(listMutex_);
};

class ZVContactSeach : public ZVSearchFrontEnd {
public:
    ZVContactSeach();
    int32_t searchType() const override { return 1; }
    bool validateQuery(const std::string& keyword) override;
    // Also hands the source to the attribute searcher, which tests the keyword with it.
    void setDataSource(ZVSearchDataSource* source) override;
};

class ZVContactPickerSeach : public ZVContactSeach {
public:
    int32_t searchType() const override { return 3; }
};

class ZVContactWithPhoneSearch : public ZVSearchFrontEnd {
public:
    ZVContactWithPhoneSearch();
    int32_t searchType() const override { return 4; }
    bool validateQuery(const std::string& keyword) override;
    // One row per person; rows of no contact are all kept.
    Hits removeRepeatRecord(Hits hits) override;

protected:
    bool completesEachAnswer() const override { return true; }
};

class ZVGestureSearch : public ZVSearchFrontEnd {
public:
    ZVGestureSearch();
    int32_t searchType() const override { return 6; }
    bool validateQuery(const std::string& keyword) override;
    // One row per person and number; rows of no contact are all kept.
    Hits removeRepeatRecord(Hits hits) override;

protected:
    bool completesEachAnswer() const override { return true; }
};

class ZVDailerSearch : public ZVSearchFrontEnd {
public:
    // keyboard 0 T9, 1 QWERTY; filter 0 all, 1 missed, 2 unknown, 3 outgoing, 4 incoming.
    ZVDailerSearch(int32_t keyboard, int32_t calllogFilter);
    int32_t searchType() const override { return 0; }
    // The empty keyword lists the chosen filter's call history as it is.
    std::optional<SearchResultModel::Entries> search(const std::string& keyword) override;
    bool validateQuery(const std::string& keyword) override;
    // The main phones of every cached contact (read from the address book for a
    // contact of several phones), which the name hits show, and what each searcher
    // reads ahead.
    void prepare(const Between& between) override;
    using ZVSearchFrontEnd::prepare;
    // Once the start-up load has filled the contact engine: before, the read-ahead would
    // share the load's core and read a cache still being filled, and a keyword's answer
    // waits for the engine anyway.
    bool readyToPrepare() const override;

    // Main thread. Puts the keyboard's name searcher at the head of the list.
    void setKeyBoradType(int32_t keyboard);
    // Main thread. A search that runs keeps the query object it started with.
    void setZVQueryCallog(int32_t filter);
    std::shared_ptr<ZVQueryCallogDefault> calllogQuery() const;

private:
    std::shared_ptr<ZVQueryCallogDefault> calllogQuery_;  // guarded by listMutex_
    std::shared_ptr<ZVDailNameSearch> nameSearch_;        // guarded by listMutex_
};

inline constexpr const char* N_CONTACT_SEARCH_RESULT_CHANGED = "N_CONTACT_SEARCH_RESULT_CHANGED";
inline constexpr const char* KEY_RESULT_LIST_CHANGED = "KEY_RESULT_LIST_CHANGED";

// A search result carried in a notification's user info.
class SearchResultRecord : public platform::Record {
public:
    explicit SearchResultRecord(std::shared_ptr<SearchResultModel> result) : result(std::move(result)) {}
    std::string className() const override { return "SearchResultModel"; }
    platform::Value::Dictionary encodeFields() const override;
    const std::shared_ptr<SearchResultModel> result;
};

// The contact-side screens' search: picks the front end from the search type (1 contact
// list, 3 picker, 4 SMS picker, 6 gesture picker), owns its search thread and posts each
// result as N_CONTACT_SEARCH_RESULT_CHANGED on the main thread, the result as a
// SearchResultRecord under KEY_RESULT_LIST_CHANGED. Every model posts the same
// notification: a screen takes a result only of its own type and keyword.
class ContactSearchModel : public ZVSearchResponse {
public:
    explicit ContactSearchModel(int32_t searchType);
    ~ContactSearchModel() override;
    ContactSearchModel(const ContactSearchModel&) = delete;
    ContactSearchModel& operator=(const ContactSearchModel&) = delete;

    static std::shared_ptr<ZVDefaultSearch> createSearchEngine(int32_t searchType);
    // A keyword of length above 0 is queued; the empty one empties the queue.
    void query(const std::string& keyword);
    void searchDidFinish(const std::shared_ptr<SearchResultModel>& result) override;
    int32_t searchType() const { return seachtype_; }
    SearchEngineThread* searchEngineThread() const { return searchEngineThread_.get(); }

private:
    std::unique_ptr<SearchEngineThread> searchEngineThread_;
    const int32_t seachtype_;
};
