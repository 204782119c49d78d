// What the dial pad keeps between key presses (the call history's person map and
// numbers of no contact, main phones, the number index) must never make an answer
// differ from a search that reads every source anew: changes made behind the searchers'
// backs (straight into the store and the cache, announced to nobody) are seen at the
// next key press.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <random>
#include <tuple>
#include <typeinfo>

#include "app/calllog/CallLogDataModel.h"
#include "app/calllog/DialResultModel.h"
#include "app/calllog/tests/CallLogFixture.h"
#include "app/callerid/CallerDBA.h"
#include "app/callerid/CallerIDInfoModel.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactPropertyCacheManager.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/numbers/PhoneNumber.h"
#include "app/search/SearchItemModel.h"
#include "app/search/TallisEngine.h"
#include "app/dialer/search/SearchDataCache.h"
#include "app/dialer/search/ZVSearchFrontEnds.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/addressbook/AddressBook.h"
#include "tallis/number/FormatPhoneNumber.h"

namespace ab = platform::ab;

namespace {

class Newest : public ZVSearchDataSource {
public:
    std::optional<std::string> lastestQueryContent() const override { return keyword; }
    std::string keyword;
};

// A row as the screen shows it.
using ShownRow =
    std::tuple<std::string, int32_t, std::string, std::string, std::vector<int32_t>, size_t, size_t, int32_t>;

std::vector<ShownRow> rowsOf(const ZVDefaultSearch::Hits& hits) {
    std::vector<ShownRow> rows;
    for (const auto& h : hits)
        rows.emplace_back(typeid(*h).name(), h->personID, h->name, h->number, h->hitNameInfo, h->hitNumberInfo.location,
                          h->hitNumberInfo.length, h->attributeID);
    return rows;
}

class KeptSearchDataTest : public CallLogTest {
protected:
    void SetUp() override {
        CallLogTest::SetUp();
        ab::AddressBookDevice::reset();
        ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
        UserDefaultsManager::setObjectForKey(platform::Value(true), "CONTACT_ACCESSIBILITY");
        ZVAddressBookWrapper::resetForTesting();
        ContactPropertyCacheManager::resetForTesting();
    }
    void TearDown() override {
        ASSERT_TRUE(platform::pumpUntilIdle());
        ContactPropertyCacheManager::resetForTesting();
        ZVAddressBookWrapper::resetForTesting();
        ab::AddressBookDevice::reset();
        CallLogTest::TearDown();
    }

    // A person in the address book (the phone at `mobile` labelled mobile, which makes it
    // the main phone), the contact cache, the number map and the engine.
    int32_t add(const std::string& name, const std::vector<std::string>& numbers, int mobile = -1) {
        auto book = ab::AddressBookDevice::outsideBook();
        auto person = ab::Person::create();
        person->setText(ab::kPersonFirstNameProperty, name);
        EXPECT_TRUE(book->addRecord(person));
        EXPECT_TRUE(book->save());
        const int32_t id = person->recordID();
        put(id, name, numbers, mobile);
        auto engine = TallisEngine::instance();
        engine->addContactToEngineFullNameHasNumber(id, name, !numbers.empty());
        for (const auto& n : numbers) engine->addNumberToContactWithNumberWithPhoneID(id, n, ++phoneID_);
        return id;
    }
    // The person's phones and record replaced in the book and the cache.
    void put(int32_t id, const std::string& name, const std::vector<std::string>& numbers, int mobile = -1) {
        auto book = ab::AddressBookDevice::outsideBook();
        auto person = book->personWithRecordID(id);
        ASSERT_TRUE(person);
        ab::MultiValue phones;
        for (size_t i = 0; i < numbers.size(); ++i)
            phones.add(platform::Value(numbers[i]),
                       static_cast<int>(i) == mobile ? ab::kPhoneMobileLabel : ab::kLabelHome);
        person->setMultiValue(ab::kPersonPhoneProperty, phones);
        EXPECT_TRUE(book->save());
        if (auto old = ContactCacheDataManager::instance()->contactCacheItem(id))
            for (const auto& phone : old->phones)
                NumberPersonMappingModel::removePersonIDForNumber(phone->normalizedNumber());
        ContactCacheDataModel::Phones models;
        for (const auto& n : numbers) models.push_back(std::make_shared<PhoneDataModel>(n));
        auto record = ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(id, name, 0, models);
        ContactCacheDataManager::instance()->addItemByID(record);
        NumberPersonMappingModel::setContactNumberMapping(*record);
    }
    void remove(int32_t id) {
        if (auto record = ContactCacheDataManager::instance()->contactCacheItem(id))
            for (const auto& phone : record->phones)
                NumberPersonMappingModel::removePersonIDForNumber(phone->normalizedNumber());
        ContactCacheDataManager::instance()->removeItemByID(id);
        TallisEngine::instance()->deleteContactByPersonID(id);
    }

    // The dial pad's answer for a keyword, as its search thread gets it.
    std::vector<ShownRow> dial(const std::string& keyword) {
        source_.keyword = keyword;
        dialer_.setDataSource(&source_);
        auto hits = dialer_.query(keyword).value_or(ZVDefaultSearch::Hits{});
        dialer_.setDataSource(nullptr);
        return rowsOf(hits);
    }
    // The same searchers in the same order, each reading its sources anew.
    static std::vector<ShownRow> fromScratch(const std::string& keyword) {
        ZVDefaultSearch::Hits hits;
        ZVT9NameSearch names;
        if (names.isExcuteQuery(keyword, 0))
            ZVDefaultSearch::insertObjectsFromArray(
                hits,
                ZVNameSearch::completeQueryScan(TallisEngine::instance()->queryByContractNameHasNumber(keyword, true)));
        if (ZVNumberSearch().isExcuteQuery(keyword, static_cast<int32_t>(hits.size())))
            ZVDefaultSearch::insertObjectsFromArray(hits, ZVNumberSearch::queryScan(keyword));
        ZVDefaultSearch::insertObjectsFromArray(hits, ZVCalllogSearch::queryScan(keyword));
        return rowsOf(ZVDefaultSearch().removeRepeatRecord(hits));
    }
    static std::string numberOf(const std::vector<ShownRow>& rows, int32_t person) {
        for (const auto& row : rows)
            if (std::get<1>(row) == person) return std::get<3>(row);
        return "";
    }

    ZVDailerSearch dialer_{0, 0};
    Newest source_;
    int32_t phoneID_ = 5000;
};

TEST_F(KeptSearchDataTest, ChangesAreSeenAtTheNextKeyPress) {
    // Zhang's mobile is his second phone: the main phone, unless a call says otherwise.
    const int32_t zhang = add("张伟", {"13800138000", "13912345678"}, 1);
    auto rows = dial("94264");
    EXPECT_EQ(rows, fromScratch("94264"));
    EXPECT_EQ(numberOf(rows, zhang), "139-1234-5678");

    // A call written straight into the store gives the number of the call.
    addRow(zhang, "13800138000", CallLogDataModel::kOutgoing, kNow);
    rows = dial("94264");
    EXPECT_EQ(rows, fromScratch("94264"));
    EXPECT_EQ(numberOf(rows, zhang), "138-0013-8000");
    sql("DELETE FROM calllog");
    EXPECT_EQ(numberOf(dial("94264"), zhang), "139-1234-5678");

    // Numbers of no contact come and go with their calls.
    EXPECT_TRUE(dial("1550").empty());
    addRow(0, "15500001111", CallLogDataModel::kMissed, kNow + 1);
    rows = dial("1550");
    EXPECT_EQ(rows, fromScratch("1550"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<0>(rows[0]), typeid(DialResultModel).name());
    // Once the number belongs to a contact it is a number hit, no longer a call of no contact.
    const int32_t li = add("李娜", {"15500001111"});
    rows = dial("1550");
    EXPECT_EQ(rows, fromScratch("1550"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<1>(rows[0]), li);
    remove(li);
    sql("DELETE FROM calllog");
    EXPECT_TRUE(dial("1550").empty());

    // A changed record: another mobile, then a new phone found by its digits.
    put(zhang, "张伟", {"13800138000", "13912345678"}, 0);
    EXPECT_EQ(numberOf(dial("94264"), zhang), "138-0013-8000");
    EXPECT_TRUE(dial("7771").empty());
    put(zhang, "张伟", {"13800138000", "18677710000"}, 0);
    rows = dial("7771");
    EXPECT_EQ(rows, fromScratch("7771"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<1>(rows[0]), zhang);
    remove(zhang);
    EXPECT_TRUE(dial("7771").empty());
}

// Whether a contact has a call-history number is kept between key presses; a write to
// the number map or to the engine's number index alone (announced to nobody) is seen at
// the next key press.
TEST_F(KeptSearchDataTest, KeptNumberOwnersFollowTheMapAndTheEngine) {
    addRow(0, "15800002222", CallLogDataModel::kMissed, kNow);
    ASSERT_EQ(dial("1580").size(), 1u);
    ASSERT_EQ(dial("1580").size(), 1u);  // answered from what the first press kept

    auto engine = TallisEngine::instance();
    engine->addNumberToContactWithNumberWithPhoneID(77, "15800002222", 9001);  // the engine alone
    EXPECT_EQ(dial("1580"), fromScratch("1580"));
    EXPECT_TRUE(dial("1580").empty());
    engine->deleteNumberToContactContactIDPhoneID("15800002222", 77, 9001);
    EXPECT_EQ(dial("1580").size(), 1u);

    NumberPersonMappingModel::setPersonID(78, PhoneNumber::getNormalizedNumberOf("15800002222"));  // the map alone
    EXPECT_TRUE(dial("1580").empty());
    NumberPersonMappingModel::removePersonIDForNumber(PhoneNumber::getNormalizedNumberOf("15800002222"));
    EXPECT_EQ(dial("1580"), fromScratch("1580"));
    EXPECT_EQ(dial("1580").size(), 1u);

    // What the search thread reads ahead before its first keyword follows them too.
    addRow(0, "15900003333", CallLogDataModel::kMissed, kNow);
    dialer_.prepare();
    ASSERT_EQ(dial("1590").size(), 1u);
    engine->addNumberToContactWithNumberWithPhoneID(79, "15900003333", 9002);
    EXPECT_TRUE(dial("1590").empty());
    EXPECT_EQ(dial("1590"), fromScratch("1590"));
}

// Caller identities of call-history numbers are kept between key presses, yet each row
// is shown only while fresh, as the caller cache reads it anew, and a new row is seen at
// the next key press.
TEST_F(KeptSearchDataTest, KeptCallerIdentitiesExpireAsTheCacheSays) {
    addRow(0, "15600003333", CallLogDataModel::kMissed, kNow);
    addRow(0, "15600004444", CallLogDataModel::kMissed, kNow + 1);
    auto callers = [](const std::string& keyword) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& hit : ZVCalllogSearch().query(keyword).value_or(ZVDefaultSearch::Hits{})) {
            auto* row = dynamic_cast<DialResultModel*>(hit.get());
            out.emplace_back(row ? row->number : "", row && row->callerID ? row->callerID->name : "-");
        }
        return out;
    };
    auto scratch = [](const std::string& keyword) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& hit : ZVCalllogSearch::queryScan(keyword).value_or(ZVDefaultSearch::Hits{})) {
            auto* row = dynamic_cast<DialResultModel*>(hit.get());
            out.emplace_back(row ? row->number : "", row && row->callerID ? row->callerID->name : "-");
        }
        return out;
    };
    EXPECT_EQ(callers("1560"), scratch("1560"));
    // A cloud answer of nothing (fresh one day) and a mark of the user (never stale).
    auto row = [](const std::string& number, const std::string& name, int32_t level) {
        auto model = CallerIDInfoModel::modelWithNumberNameType(number, name, "");
        model->number = CallLogDBA::callerKey(number);
        model->callerIDCacheLevel = level;
        return model;
    };
    ASSERT_TRUE(CallerDBA::addCallers({row("15600003333", "Courier", CallerIDInfoModel::kLevelCloudNoAnswer),
                                       row("15600004444", "Spam", CallerIDInfoModel::kLevelUserMark)}));
    auto shown = callers("1560");
    EXPECT_EQ(shown, scratch("1560"));
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{"156-0000-4444", "Spam"},
                                                                       {"156-0000-3333", "Courier"}}));
    clock().advance(std::chrono::seconds(24 * 3600 + 1));
    shown = callers("1560");
    EXPECT_EQ(shown, scratch("1560"));
    EXPECT_EQ(shown,
              (std::vector<std::pair<std::string, std::string>>{{"156-0000-4444", "Spam"}, {"156-0000-3333", "-"}}));
}

// The contact of a number is answered while the engine queue is busy with a search, and
// still after number writes queued before the question.
TEST_F(KeptSearchDataTest, NumberOwnerIsReadBesideABusyEngineQueue) {
    auto engine = TallisEngine::instance();
    const int32_t li = add("李娜", {"15700005555"});
    EXPECT_EQ(engine->queryNumberToContact("15700005555"), li);  // the write was queued just before
    std::mutex held;
    std::condition_variable cv;
    bool busy = false, release = false;
    engine->excuteOperateEngine([&] {
        std::unique_lock lock(held);
        busy = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    });
    {
        std::unique_lock lock(held);
        cv.wait(lock, [&] { return busy; });
    }
    EXPECT_EQ(engine->queryNumberToContact("15700005555"), li);
    EXPECT_EQ(engine->queryNumberToContact("15700009999"), -1);
    {
        std::lock_guard lock(held);
        release = true;
    }
    cv.notify_all();
    engine->excuteQueryEngine([] {});
}

// The forms kept of call-history numbers follow a change of the number settings: each
// equals the form made anew, under the old area code and the new one.
TEST_F(KeptSearchDataTest, KeptNumberFormsFollowTheNumberSettings) {
    const std::vector<std::string> stored = {"88887777", "02088887777", "13800138000", "+8613912345678", "95588"};
    std::vector<const std::string*> numbers;
    for (const auto& n : stored) numbers.push_back(&n);
    addRow(0, "88887777", CallLogDataModel::kMissed, kNow);
    addRow(0, "02088887777", CallLogDataModel::kMissed, kNow + 1);
    auto phone = PhoneNumber::sharedInstance();
    std::vector<std::string> localKeys;
    for (const char* areaCode : {"10", "755", "10"}) {
        SCOPED_TRACE(areaCode);
        phone->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming("46000", "46000", areaCode, false);
        const auto forms = SearchDataCache::shared().numberForms(numbers);
        ASSERT_EQ(forms.size(), stored.size());
        for (size_t i = 0; i < stored.size(); ++i) {
            const std::string digits = tallis::FormatPhoneNumber::digitNumber(stored[i]);
            const std::string shown = FormatPhoneNumber::formatPhoneNumberByDigitNumber(stored[i], digits);
            EXPECT_EQ(forms[i].forms->digits, digits);
            EXPECT_EQ(forms[i].forms->network, phone->getNormalizedNumberAccordingNetwork(digits));
            EXPECT_EQ(forms[i].forms->shown, shown);
            EXPECT_EQ(forms[i].forms->key, CallLogDBA::numberKey(shown));
            EXPECT_EQ(forms[i].forms->callerKey, CallLogDBA::callerKey(shown));
        }
        localKeys.push_back(forms[0].forms->key);
        // The dial pad reads the same forms through its list of numbers of no contact.
        EXPECT_EQ(dial("8888"), fromScratch("8888"));
        EXPECT_EQ(dial("8888"), fromScratch("8888"));
    }
    EXPECT_NE(localKeys[0], localKeys[1]);  // a local number's key depends on the area code
    EXPECT_EQ(localKeys[0], localKeys[2]);
}

TEST_F(KeptSearchDataTest, NumberIndexFindsWhatTheWalkFinds) {
    // Digit groups met twice in one number, "+", "*" and "#", numbers stored twice on one
    // contact and shorter than the keyword.
    add("A", {"+86 138-0013-8000", "13800138000", "*123#"});
    add("B", {"1111", "111", "11"});
    add("C", {"#31#1380", "+8613800138000"});
    for (const char* keyword :
         {"1", "11", "111", "1111", "11111", "+", "+86", "*12", "3#", "#31#", "1380", "0013800", "8000", "99", "13a"}) {
        SCOPED_TRACE(keyword);
        auto indexed = ZVNumberSearch().query(keyword);
        auto walked = ZVNumberSearch::queryScan(keyword);
        ASSERT_TRUE(indexed && walked);
        EXPECT_EQ(rowsOf(*indexed), rowsOf(*walked));
    }
    ContactCacheDataManager::resetForTesting();
    EXPECT_FALSE(ZVNumberSearch().query("1"));
}

TEST_F(KeptSearchDataTest, CallNumbersOfNoContactFoundAsTheStoreFindsThem) {
    // Pairs met apart and twice, letters in either case, a pattern longer than a number.
    int32_t time = kNow;
    for (const char* number : {"0451 2312", "12121", "45-12", "4512", "1231", "95588", "10086ABC", "abc10086", "999"})
        addRow(0, number, CallLogDataModel::kMissed, ++time);
    for (const char* keyword : {"12", "123", "451", "1245", "512", "121", "1212", "2121", "9999", "aBc", "86a", "6ab",
                                "0451231", "4512312", "1", "8"}) {
        SCOPED_TRACE(keyword);
        auto kept = ZVCalllogSearch().query(keyword);
        auto stored = ZVCalllogSearch::queryScan(keyword);
        ASSERT_TRUE(kept && stored);
        EXPECT_EQ(rowsOf(*kept), rowsOf(*stored));
    }
}

// A small random book, typed into and edited between key presses; every answer equals
// the one from scratch.
TEST_F(KeptSearchDataTest, RandomKeyPressesAndEditsMatchASearchFromScratch) {
    std::mt19937 rng(20261213);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    const char* names[] = {"张伟", "王芳", "李娜", "张小明", "Ann Lee", "Bob Wang", "Zhang Wei", "欧阳娜娜", "Li Ming"};
    // Few digits, so numbers share their groups and keywords hit many of them.
    auto number = [&] {
        std::string n = pick(5) == 0 ? "+86" : "";
        for (size_t i = 0, len = 3 + pick(9); i < len; ++i) n.push_back("1394#"[pick(5)]);
        return n;
    };
    auto numbers = [&] {
        std::vector<std::string> out;
        for (size_t i = 0, n = pick(4); i < n; ++i) out.push_back(number());
        if (out.size() > 1 && pick(3) == 0) out.push_back(out.front());
        return out;
    };
    std::vector<int32_t> people;
    for (int i = 0; i < 12; ++i) {
        auto phones = numbers();
        people.push_back(
            add(names[pick(std::size(names))], phones, phones.empty() ? -1 : static_cast<int>(pick(phones.size()))));
    }
    int32_t time = kNow;
    std::string keyword;
    int compared = 0;
    for (int step = 0; step < 300; ++step) {
        const size_t what = pick(20);
        if (what < 9 && keyword.size() < 11) {
            keyword.push_back("2345678913#"[pick(11)]);
        } else if (what < 12) {
            if (!keyword.empty()) keyword.pop_back();
        } else if (what == 12) {
            auto phones = numbers();
            people.push_back(add(names[pick(std::size(names))], phones, phones.empty() ? -1 : 0));
        } else if (what == 13 && !people.empty()) {
            const size_t i = pick(people.size());
            remove(people[i]);
            people.erase(people.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (what == 14 && !people.empty()) {
            auto phones = numbers();
            put(people[pick(people.size())], names[pick(std::size(names))], phones,
                phones.empty() ? -1 : static_cast<int>(pick(phones.size())));
        } else if (what < 18) {
            // Distinct times: the store orders its numbers by their newest call.
            const bool known = !people.empty() && pick(2) == 0;
            std::string called = number();
            int32_t person = 0;
            if (known) {
                person = people[pick(people.size())];
                auto record = ContactCacheDataManager::instance()->contactCacheItem(person);
                if (record && !record->phones.empty()) called = *record->phones.front()->number();
            }
            addRow(person, called, static_cast<int32_t>(pick(3)), ++time);
        } else {
            sql("DELETE FROM calllog WHERE rowId % 3 = " + std::to_string(pick(3)));
        }
        if (keyword.empty()) continue;
        SCOPED_TRACE("step " + std::to_string(step) + " keyword " + keyword);
        ASSERT_EQ(dial(keyword), fromScratch(keyword));
        ++compared;
    }
    EXPECT_GT(compared, 150);
}

}  // namespace
