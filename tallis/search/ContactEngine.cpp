/*
 * Hands each call on to one of the parts the engine owns, mostly unchanged. Phone numbers are the
 * exception: adding or deleting one goes to both the city groups and the number index, so the two
 * must be changed together. A name query takes two steps, since the name index holds the keyword
 * and filters from setQuery until the results are read. The yellow manager may be null, and each
 * call that needs it then gives a fixed answer.
 */
#include "tallis/search/ContactEngine.h"

#include "platform/base/Utf.h"

namespace tallis {

ContactEngine::ContactEngine() : ContactEngine(0) {}

ContactEngine::ContactEngine(int alphabetIndex, std::shared_ptr<ICityNumberSource> numbers,
                             std::unique_ptr<IYellowSearchManager> yellow)
    : index_(std::make_unique<IndexTable>(alphabetIndex)),
      phones_(std::make_unique<PhoneSearch>()),
      cities_(std::make_unique<CityGroupMgr>(std::move(numbers))),
      yellow_(std::move(yellow)) {}

ContactEngine::~ContactEngine() = default;

int ContactEngine::buildKeys(int kind) { return index_->buildKeys(kind); }

int ContactEngine::insertContact(int32_t id, const std::u16string& name, int32_t weight, int32_t tag, bool enabled,
                                 bool hasNumber) {
    return index_->insertContact(id, name, weight, tag, enabled, hasNumber);
}

int ContactEngine::addContact(int32_t id, const std::u16string& name, int32_t weight, int32_t tag, bool enabled,
                              bool hasNumber) {
    return index_->addContact(id, name, weight, tag, enabled, hasNumber);
}

int ContactEngine::deleteContact(int32_t id) { return index_->deleteContact(id); }

int ContactEngine::updateContact(int32_t id, const std::u16string& name, int32_t weight, int32_t tag, bool enabled,
                                 bool hasNumber) {
    return index_->updateContact(id, name, weight, tag, enabled, hasNumber);
}

IContactRecord* ContactEngine::getContact(int32_t id) { return index_->getContact(id); }

bool ContactEngine::exists(int32_t id) { return index_->exists(id); }

int ContactEngine::setQuery(const std::u16string& keyword, int tagFilter, bool enabledFilter, bool numberFilter) {
    return index_->setQuery(keyword, tagFilter, enabledFilter, numberFilter);
}

int ContactEngine::getResults(std::vector<ISearchResult*>& list, int mode) { return index_->getResults(list, mode); }

int ContactEngine::addNumber(long phoneId, long contactId, const std::u16string& number, long, long) {
    // The city groups take the contact id first, the number index the phone id. Both are long, so
    // the compiler would not notice a swap.
    cities_->addNumber(contactId, phoneId, number);
    // Only the number index's answer reaches the caller.
    return phones_->addNumber(phoneId, contactId, number);
}

void ContactEngine::deleteNumber(long phoneId, long contactId, const std::u16string&) {
    // The number's text is not needed here, as both parts find the entry by its ids.
    cities_->deleteNumber(contactId, phoneId);
    phones_->deleteNumber(phoneId);
}

int ContactEngine::queryNumber(const std::u16string& number, int length, std::vector<long>& contactIds) {
    return phones_->queryNumber(number, length, contactIds);
}

// The first call may be slow, because it files the numbers that have been waiting.
int ContactEngine::getCityGroupCount() { return cities_->getGroupCount(); }

void ContactEngine::getCityGroups(CityResult** results, int count) { cities_->getCityResults(results, count); }

int ContactEngine::addSearchFile(const YellowSearchFile& record) {
    // Without a yellow manager adding answers -1, while deleting below answers 1.
    return yellow_ ? yellow_->addSearchFile(record) : -1;
}

int ContactEngine::deleteSearchFile(int setId) { return yellow_ ? yellow_->deleteSearchFile(setId) : 1; }

int ContactEngine::queryContact(const std::u16string& keyword, std::vector<ISearchResult*>& list, bool enabledFilter,
                                bool numberFilter) {
    // Replaces any query set earlier through setQuery, so a later getResults answers for this
    // keyword.
    index_->setQuery(keyword, 0, enabledFilter, numberFilter);
    return index_->getResults(list, 2);
}

int ContactEngine::queryContactValues(const std::u16string& keyword, SearchResultValues& out, bool enabledFilter,
                                      bool numberFilter) {
    // Replaces the index's current query just as queryContact does.
    index_->setQuery(keyword, 0, enabledFilter, numberFilter);
    return index_->getResultValues(out, 2);
}

int ContactEngine::queryYellowNumber(YellowSearchResult* result, const std::u16string& number) {
    // Without a yellow manager the answer is 0 and result is left untouched.
    return yellow_ ? yellow_->queryNumber(result, platform::text::fromUtf16(number)) : 0;
}

}  // namespace tallis
