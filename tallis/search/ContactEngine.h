#pragma once
// The native contact engine: the name index, the number index, the city groups
// and the offline number data behind one object. Not thread-safe: the wrapper
// calls it only on its serial engine queue.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tallis/search/CityGroupMgr.h"
#include "tallis/search/CityNumberSource.h"
#include "tallis/search/IndexTable.h"
#include "tallis/search/PhoneSearch.h"
#include "tallis/search/SearchResult.h"
#include "tallis/search/YellowSearchManager.h"

namespace tallis {

class ContactEngine {
public:
    ContactEngine();
    explicit ContactEngine(int alphabetIndex, std::shared_ptr<ICityNumberSource> numbers = nullptr,
                           std::unique_ptr<IYellowSearchManager> yellow = nullptr);
    virtual ~ContactEngine();

    virtual int buildKeys(int kind);
    virtual int insertContact(int32_t id, const std::u16string& name, int32_t weight, int32_t tag, bool enabled,
                              bool hasNumber);
    virtual int addContact(int32_t id, const std::u16string& name, int32_t weight, int32_t tag, bool enabled,
                           bool hasNumber);
    // Many contacts at once, as addContact of each in turn answers (see IndexTable).
    size_t addContacts(const std::vector<NewContact>& contacts) { return index_->addContacts(contacts); }
    size_t addKeysOfInserted() { return index_->addKeysOfInserted(); }
    virtual int deleteContact(int32_t id);
    virtual int updateContact(int32_t id, const std::u16string& name, int32_t weight, int32_t tag, bool enabled,
                              bool hasNumber);
    virtual IContactRecord* getContact(int32_t id);
    virtual bool exists(int32_t id);
    virtual int setQuery(const std::u16string& keyword, int tagFilter, bool enabledFilter, bool numberFilter);
    virtual int getResults(std::vector<ISearchResult*>& list, int mode);
    virtual int addNumber(long phoneId, long contactId, const std::u16string& number, long unused1 = 0,
                          long unused2 = 0);
    virtual void deleteNumber(long phoneId, long contactId, const std::u16string& number);
    virtual int queryNumber(const std::u16string& number, int length, std::vector<long>& contactIds);
    virtual int getCityGroupCount();
    virtual void getCityGroups(CityResult** results, int count);
    virtual int addSearchFile(const YellowSearchFile& record);
    virtual int deleteSearchFile(int setId);

    // Name query: the results are the caller's to delete.
    int queryContact(const std::u16string& keyword, std::vector<ISearchResult*>& list, bool enabledFilter,
                     bool numberFilter);
    // The same results as values, into results the caller keeps between queries.
    int queryContactValues(const std::u16string& keyword, SearchResultValues& out, bool enabledFilter,
                           bool numberFilter);
    int queryYellowNumber(YellowSearchResult* result, const std::u16string& number);

    IndexTable& indexTable() { return *index_; }
    PhoneSearch& phoneSearch() { return *phones_; }

private:
    std::unique_ptr<IndexTable> index_;
    std::unique_ptr<PhoneSearch> phones_;
    std::unique_ptr<CityGroupMgr> cities_;
    std::unique_ptr<IYellowSearchManager> yellow_;
};

}  // namespace tallis
