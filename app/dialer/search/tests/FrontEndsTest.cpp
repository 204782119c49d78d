// The front ends end to end on a small book: contacts in the cache and the engine, a
// company and a note in the property cache, and a call history.
#include <gtest/gtest.h>

#include <atomic>

#include "app/calllog/CallLogDataModel.h"
#include "app/calllog/DialResultModel.h"
#include "app/calllog/ZVQueryCallogDefault.h"
#include "app/calllog/tests/CallLogFixture.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactPropertyCacheManager.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/search/TallisEngine.h"
#include "app/dialer/search/ContractResultModel.h"
#include "app/dialer/search/ZVSearchFrontEnds.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/foundation/NotificationCenter.h"

namespace ab = platform::ab;

namespace {

// A keyword source whose newest keyword the test sets; `staleAfter` reads turn it stale.
class FixedSource : public ZVSearchDataSource {
public:
    // With the default of -1 neither test in lastestQueryContent holds and the counter is never
    // decremented, so every read returns the keyword itself.
    explicit FixedSource(std::string keyword, int staleAfter = -1) : keyword_(std::move(keyword)), left_(staleAfter) {}
    std::optional<std::string> lastestQueryContent() const override {
        if (left_ >= 0 && left_-- == 0) return keyword_ + "x";
        if (left_ < -1) return keyword_ + "x";
        return keyword_;
    }

private:
    // The stale answer is this keyword plus "x", so it differs from the keyword whatever the test
    // chose.
    std::string keyword_;
    // Mutable because lastestQueryContent is const yet counts its reads here.
    mutable int left_;
};

// Each test gets a new fixture object and runs SetUp again, so people, phone ids and call rows
// start from the same state.
class FrontEndsTest : public CallLogTest {
protected:
    void SetUp() override {
        CallLogTest::SetUp();
        ab::AddressBookDevice::reset();
        ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
        UserDefaultsManager::setObjectForKey(platform::Value(true), "CONTACT_ACCESSIBILITY");
        ZVAddressBookWrapper::resetForTesting();
        ContactPropertyCacheManager::resetForTesting();
        // Both numbers have the digits 13800138000 and differ only in spacing, which gives the
        // number search a duplicate to fold into one hit.
        zhang_ = add("张伟", {"13800138000", "138 0013 8000"});
        // "ann" matches her by name and by company ("Annex Ltd"), so a list without duplicates has
        // to drop one of the two.
        ann_ = add("Ann Lee", {"13911112222", "13911113333", "13911114444"},
                   [](ab::Person& p) { p.setText(ab::kPersonOrganizationProperty, "Annex Ltd"); });
        // Bob has no phone, and his name does not hold "ann"; only the "annual" in his note does.
        // That separates property hits from name hits.
        bob_ = add("Bob", {}, [](ab::Person& p) { p.setText(ab::kPersonNoteProperty, "met at the annual fair"); });
        // The attribute searches read the property cache, so its fill has to end before a test
        // asks for the company or the note.
        ContactPropertyCacheManager::shareManager()->waitForFill();
        // Person id 0 marks a call of no contact, and no contact above has this number.
        addRow(0, "15500001111", CallLogDataModel::kMissed, kNow + 10);
        addRow(zhang_, "13800138000", CallLogDataModel::kOutgoing, kNow + 20);
    }
    void TearDown() override {
        // Pending main-loop work runs out first, while the caches and the address book it may use
        // still exist.
        ASSERT_TRUE(platform::pumpUntilIdle());
        ContactPropertyCacheManager::resetForTesting();
        ZVAddressBookWrapper::resetForTesting();
        ab::AddressBookDevice::reset();
        CallLogTest::TearDown();
    }
    // A person in the address book, the contact cache and the engine.
    int32_t add(const std::string& name, const std::vector<std::string>& numbers,
                const std::function<void(ab::Person&)>& more = {}) {
        auto book = ab::AddressBookDevice::outsideBook();
        auto person = ab::Person::create();
        person->setText(ab::kPersonFirstNameProperty, name);
        // Runs before the record is added and saved, so the extra properties are part of what is
        // saved. An empty std::function would throw if called, hence the test.
        if (more) more(*person);
        EXPECT_TRUE(book->addRecord(person));
        EXPECT_TRUE(book->save());
        // Read after the save; the same id then keys the contact cache and the engine, so hits
        // from either name the same person.
        const int32_t id = person->recordID();
        // Numbers go to the contact cache and the engine only. The address book record carries the
        // name and whatever `more` sets.
        ContactCacheDataModel::Phones phones;
        for (const auto& n : numbers) phones.push_back(std::make_shared<PhoneDataModel>(n));
        ContactCacheDataManager::instance()->addItemByID(
            ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(id, name, 0, phones));
        auto engine = TallisEngine::instance();
        engine->addContactToEngineFullNameHasNumber(id, name, !numbers.empty());
        // Incremented before use and shared by all people, so phone ids never repeat within a
        // test: Zhang's are 1001 and 1002, Ann's 1003 to 1005.
        for (const auto& n : numbers) engine->addNumberToContactWithNumberWithPhoneID(id, n, ++phoneID_);
        return id;
    }
    // Runs a front end for one keyword as its search thread would, the keyword newest.
    static std::vector<std::shared_ptr<SearchItemModel>> run(ZVDefaultSearch& front, const std::string& keyword) {
        FixedSource source(keyword);
        front.setDataSource(&source);
        auto answer = front.query(keyword);
        // The front end does not own its source, and this one lives on the stack, so the pointer
        // is cleared before returning.
        front.setDataSource(nullptr);
        // No answer and an empty answer look the same to the caller; tests that need the
        // difference call query or search themselves.
        return answer.value_or(ZVDefaultSearch::Hits{});
    }
    int32_t zhang_ = 0, ann_ = 0, bob_ = 0;
    int32_t phoneID_ = 1000;
};

TEST_F(FrontEndsTest, DialPadFindsNamesWithANumberThenNumbersThenUnknownCalls) {
    ZVDailerSearch dialer(0, 0);
    // The keypad digits of "zhang": z is 9, h is 4, a is 2, n is 6, g is 4.
    auto hits = run(dialer, "94264");
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0]->personID, zhang_);
    EXPECT_EQ(hits[0]->attributeID, 0);
    EXPECT_FALSE(hits[0]->number.empty());

    hits = run(dialer, "1550");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->personID, 0);
    EXPECT_NE(dynamic_cast<DialResultModel*>(hits[0].get()), nullptr);
}

TEST_F(FrontEndsTest, NumberSearchHighlightsTheTypedDigitsOncePerShownNumber) {
    ZVNumberSearch numbers;
    auto hits = numbers.query("1380").value();
    ASSERT_EQ(hits.size(), 1u);  // the number stored twice gives one hit
    EXPECT_EQ(hits[0]->personID, zhang_);
    // "1380" covers five units of the shown form because of the space: "138 0" in "138 0013 8000".
    EXPECT_EQ(hits[0]->hitNumberInfo, (platform::text::Range{0, 5}));
    EXPECT_EQ(hits[0]->attributeID, ab::kPersonPhoneProperty);
    // value() throws when there is no answer, so a keyword with a letter must give an answer that
    // is present and empty.
    EXPECT_TRUE(numbers.query("13a").value().empty());
}

TEST_F(FrontEndsTest, NameCompletion) {
    ZVNameSearch names;
    auto found = names.query("bo").value();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(names.completeQuery(found).empty());  // no calls and no phone

    ZVContactNameSearch engineNames;
    auto rows = engineNames.completeQuery(engineNames.query("ann").value());
    // One row for each of Ann's phones; the size is asserted first because rows[2] is indexed
    // below.
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) EXPECT_EQ(row->personID, ann_);
    EXPECT_EQ(rows[2]->number, "13911114444");
}

TEST_F(FrontEndsTest, EmptyKeywordListsTheChosenCallLogFilter) {
    ZVDailerSearch dialer(0, 0);
    FixedSource source("");
    dialer.setDataSource(&source);
    auto all = dialer.search("");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 2u);
    dialer.setZVQueryCallog(1);
    SearchResultModel missed;
    missed.searchResults = dialer.search("").value();
    auto records = missed.resultsOf<CallLogDataModel>();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->callType, CallLogDataModel::kMissed);
    // No filter has this number, so the answer is missing rather than an empty list.
    dialer.setZVQueryCallog(9);
    EXPECT_FALSE(dialer.search(""));
    // `source` is destroyed before `dialer`, which was declared earlier, so the pointer is cleared
    // first.
    dialer.setDataSource(nullptr);
}

TEST_F(FrontEndsTest, KeyboardSwitchPutsTheQwertySearcherFirst) {
    ZVDailerSearch dialer(0, 0);
    // The T9 and QWERTY searchers are siblings under one base, so the cast to one fails on the
    // other.
    EXPECT_NE(dynamic_cast<ZVT9NameSearch*>(dialer.searchObjects().front().get()), nullptr);
    dialer.setKeyBoradType(1);
    auto list = dialer.searchObjects();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_NE(dynamic_cast<ZVQwertyNameSearch*>(list[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<ZVNumberSearch*>(list[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<ZVCalllogSearch*>(list[2].get()), nullptr);
}

TEST_F(FrontEndsTest, ContactListListsAPersonOnceAndFindsNotes) {
    ZVContactSeach contacts;
    auto hits = run(contacts, "ann");
    int annRows = 0;
    bool bobByNote = false;
    for (const auto& h : hits) {
        if (h->personID == ann_) {
            ++annRows;
            // Attribute 0 is a name hit: of Ann's two matches the name row is the one kept, not
            // the company.
            EXPECT_EQ(h->attributeID, 0);
        }
        if (h->personID == bob_ && h->attributeID == ab::kPersonNoteProperty) {
            bobByNote = true;
            EXPECT_EQ(h->name, "Bob");
            auto* contract = dynamic_cast<ContractResultModel*>(h.get());
            ASSERT_NE(contract, nullptr);
            EXPECT_TRUE(contract->type.has_value());
        }
    }
    EXPECT_EQ(annRows, 1);
    EXPECT_TRUE(bobByNote);
}

TEST_F(FrontEndsTest, NewerKeywordStopsTheAttributeWalk) {
    ZVAttributeSearch attributes;
    FixedSource stale("ann", 0);  // stale from the first property on
    attributes.setDataSource(&stale);
    // Giving up returns no answer at all, unlike a finished walk that found nothing.
    EXPECT_FALSE(attributes.query("ann"));
    FixedSource fresh("ann");
    attributes.setDataSource(&fresh);
    EXPECT_TRUE(attributes.query("ann"));
    attributes.setDataSource(nullptr);
}

TEST_F(FrontEndsTest, SmsPickerListsAPersonWithThreePhonesOnce) {
    ZVContactWithPhoneSearch sms;
    auto hits = run(sms, "ann");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->personID, ann_);
    EXPECT_EQ(hits[0]->number, "13911112222");
    // Its attribute searcher has no keyword source, so Bob's note never shows.
    for (const auto& h : hits) EXPECT_NE(h->personID, bob_);
}

TEST_F(FrontEndsTest, GesturePickerListsEachNumberOfAPerson) {
    ZVGestureSearch gesture;
    auto hits = run(gesture, "ann");
    ASSERT_EQ(hits.size(), 3u);
    for (const auto& h : hits) EXPECT_EQ(h->personID, ann_);
}

TEST_F(FrontEndsTest, TwoContactSearchModelsPostTheirOwnTypes) {
    std::vector<std::shared_ptr<SearchResultModel>> posted;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, N_CONTACT_SEARCH_RESULT_CHANGED, nullptr, [&](const platform::Notification& n) {
            auto record = n.userInfo.dictionaryValue().at(KEY_RESULT_LIST_CHANGED).recordAs<SearchResultRecord>();
            ASSERT_TRUE(record);
            posted.push_back(record->result);
        });
    // Counted before either model exists, to compare once both are destroyed at the end of the
    // block.
    const size_t references = ZVAddressBookWrapper::referenceCount();
    {
        ContactSearchModel list(1);
        ContactSearchModel picker(3);
        list.query("ann");
        picker.query("ann");
        ASSERT_TRUE(platform::pumpUntil([&] { return posted.size() == 2; }));
        list.query("");  // empties the queue, posts nothing
        EXPECT_FALSE(list.searchEngineThread()->currentQueryContent());
    }
    // Expected to time out: for a whole second no third result may arrive, neither from the empty
    // keyword nor from the destroyed models.
    EXPECT_FALSE(platform::pumpUntil([&] { return posted.size() > 2; }, platform::Duration(1.0)));
    EXPECT_EQ(ZVAddressBookWrapper::referenceCount(), references);
    // The observer's lambda holds `posted` by reference, so it is removed before that vector goes
    // away.
    platform::NotificationCenter::defaultCenter().removeObserverToken(token);
    // A set, because the two models may post in either order.
    std::set<int32_t> types;
    for (const auto& r : posted) {
        EXPECT_EQ(r->searchKey, "ann");
        types.insert(r->searchType);
    }
    EXPECT_EQ(types, (std::set<int32_t>{1, 3}));
    EXPECT_THROW(ContactSearchModel(2), std::invalid_argument);
}

TEST_F(FrontEndsTest, SwappingTheCallLogQueryDuringSearchesIsClean) {
    struct Receiver : ZVSearchResponse {
        void searchDidFinish(const std::shared_ptr<SearchResultModel>&) override { ++count; }
        int count = 0;
    } receiver;
    // Declared after `receiver` and before `thread`, so the thread object is destroyed first and
    // its raw receiver pointer stays valid.
    auto dialer = std::make_shared<ZVDailerSearch>(0, 0);
    SearchEngineThread thread(dialer, &receiver);
    thread.start();
    for (int i = 0; i < 40; ++i) {
        thread.addQueryContent(i % 2 ? "" : "138");
        // Changed from the test's thread right after queuing a keyword. The steps of 2 and 3 pair
        // both keywords with all three filters every six rounds.
        dialer->setZVQueryCallog(i % 3);
        platform::pumpUntilIdle();
    }
    thread.addQueryContent("");
    ASSERT_TRUE(platform::pumpUntil([&] { return receiver.count > 0; }));
    thread.stopRunLoop();
}

}  // namespace
