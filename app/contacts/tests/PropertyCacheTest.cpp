/*
 * Checks ContactPropertyCacheManager, which holds a list of entries per address book property,
 * such as organization or note, and a map of the same entries by key. A fill builds the lists from
 * the address book, and updateSearchCache then applies single changes: type 0 adds, 1 deletes, 2
 * updates. It is given only an id and a type, so the tests change the book first and report the
 * change afterwards. Two tests use the shared manager, the others one of their own. The last runs
 * a reader against two writers.
 */
#include <thread>

#include "app/contacts/AttributeModel.h"
#include "app/contacts/ContactPropertyCacheManager.h"
#include "app/contacts/ContactPropertyCacheModel.h"
#include "app/contacts/SyncContactInApp.h"
#include "CacheFixture.h"

namespace {

class PropertyCacheTest : public CacheTest {
protected:
    // A filled manager of its own over the current book.
    static std::shared_ptr<ContactPropertyCacheManager> filled() {
        // The fill does not finish within the init call. Without the wait a test could query
        // before the models are in and get null.
        auto m = std::make_shared<ContactPropertyCacheManager>();
        m->initWithAllSearchAttrInPersons();
        m->waitForFill();
        return m;
    }
    // person id → text of each entry of the property, in list order.
    static std::vector<std::pair<int32_t, std::string>> texts(const ContactPropertyCacheManager& m, int32_t property) {
        std::vector<std::pair<int32_t, std::string>> out;
        // A missing list reads as an empty one here, so tests that care about null call
        // valuesByPropertyID themselves. value_or returns the vector by value, which the loop
        // keeps alive. An entry that holds labelled values instead of a text shows as "<list>".
        for (const auto& e : m.valuesByPropertyID(property).value_or(std::vector<ContactPropertyCacheManager::Entry>{}))
            out.emplace_back(e->personID, e->text() ? *e->text() : "<list>");
        return out;
    }
    // Changes the book only. Pumping until idle lets whatever the save set off finish before the
    // test reports the change to its manager.
    static void edit(ab::RecordID id, const std::function<void(ab::Person&)>& change) {
        auto book = ab::AddressBookDevice::outsideBook();
        auto person = book->personWithRecordID(id);
        ASSERT_TRUE(person);
        change(*person);
        ASSERT_TRUE(book->save());
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    using Texts = std::vector<std::pair<int32_t, std::string>>;
};

TEST_F(PropertyCacheTest, FillBuildsEachPropertyOnceAndPostsOnce) {
    auto acme = addPerson([&](ab::Person& p) {
        p.setText(ab::kPersonFirstNameProperty, "Ann");
        p.setText(ab::kPersonOrganizationProperty, "Acme");
        p.setText(ab::kPersonNoteProperty, "met at the fair");
        p.setMultiValue(ab::kPersonEmailProperty, multi({{"work", platform::Value("ann@acme.test")}}));
    });
    auto plain = addNamed("Bob");
    // Counting starts before shareManager is called, since that call starts the fill. The second
    // call must return the same manager without another fill, hence one post.
    auto posts = count(N_CONTACT_DETAIL_INIT);
    auto m = ContactPropertyCacheManager::shareManager();
    EXPECT_EQ(m, ContactPropertyCacheManager::shareManager());
    m->waitForFill();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(1, *posts);
    EXPECT_TRUE(m->isPersonDetailInit());
    EXPECT_EQ((Texts{{acme, "Acme"}}), texts(*m, ab::kPersonOrganizationProperty));
    EXPECT_EQ((Texts{{acme, "met at the fair"}}), texts(*m, ab::kPersonNoteProperty));
    auto mails = m->valuesByPropertyID(ab::kPersonEmailProperty);
    ASSERT_TRUE(mails && mails->size() == 1 && (*mails)[0]->labels());
    EXPECT_EQ(1u, (*mails)[0]->labels()->size());
    EXPECT_EQ(2u, texts(*m, ab::kPersonCreationDateProperty).size());  // every person has one
    // Null, not empty, for a property without entries or not among the twelve.
    EXPECT_FALSE(m->valuesByPropertyID(ab::kPersonNicknameProperty));
    EXPECT_FALSE(m->valuesByPropertyID(ab::kPersonPhoneProperty));
    EXPECT_FALSE(m->valuesByPropertyID(999));
    // The twelve models exist even without entries: the nickname has one here, though its values
    // read as null above.
    EXPECT_EQ(12u, m->allCachePropertyValuesDict().size());
    auto byKey = m->allCachePropertyValuesDict().at(ab::kPersonOrganizationProperty)->contactPopertyMapValueDict();
    // The key is the person id, an underscore and the property id, so person 5 and property 10
    // would give "5_10". Bob has no organization and therefore no key.
    EXPECT_TRUE(byKey.count(std::to_string(acme) + "_" + std::to_string(ab::kPersonOrganizationProperty)));
    EXPECT_FALSE(byKey.count(std::to_string(plain) + "_" + std::to_string(ab::kPersonOrganizationProperty)));
}

TEST_F(PropertyCacheTest, ChangesKeepOneEntryPerPersonAndProperty) {
    auto id = addPerson([&](ab::Person& p) {
        p.setText(ab::kPersonFirstNameProperty, "Cora");
        p.setText(ab::kPersonOrganizationProperty, "Old Co");
        p.setText(ab::kPersonNoteProperty, "a note");
    });
    auto other = addPerson([&](ab::Person& p) { p.setText(ab::kPersonOrganizationProperty, "Other Co"); });
    auto m = filled();

    // This person comes first in the list, so the check below would also notice a replacement
    // moved to the end.
    edit(id, [](ab::Person& p) { p.setText(ab::kPersonOrganizationProperty, "New Co"); });
    m->updateSearchCache(id, 0);  // an add for a person present replaces the entry, in its place
    EXPECT_EQ((Texts{{id, "New Co"}, {other, "Other Co"}}), texts(*m, ab::kPersonOrganizationProperty));

    edit(id, [](ab::Person& p) { p.setText(ab::kPersonNoteProperty, ""); });
    m->updateSearchCache(id, 2);  // an emptied note keeps its entry; a missing nickname gets one
    EXPECT_EQ((Texts{{id, ""}}), texts(*m, ab::kPersonNoteProperty));
    EXPECT_EQ((Texts{{id, ""}}), texts(*m, ab::kPersonNicknameProperty));

    // Ids of zero or below, types outside 0 to 2, and the deletion of a person who has no entries
    // must leave the lists alone.
    for (auto [person, type] : std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {-4, 1}, {id, 3}, {id, -1}, {777, 1}})
        m->updateSearchCache(person, type);  // nothing
    EXPECT_EQ(2u, texts(*m, ab::kPersonOrganizationProperty).size());

    m->updateSearchCache(id, 1);
    EXPECT_EQ((Texts{{other, "Other Co"}}), texts(*m, ab::kPersonOrganizationProperty));
    // Nobody else had a note, so the list is now without entries and reads as null.
    EXPECT_FALSE(m->valuesByPropertyID(ab::kPersonNoteProperty));
    for (const auto& [property, model] : m->allCachePropertyValuesDict())
        for (const auto& entry : model->contactPropertyValues()) EXPECT_NE(id, entry->personID) << property;
}

// Changes before the fill has swapped in its models are applied after it, not lost.
TEST_F(PropertyCacheTest, ChangesDuringTheFillAreAppliedAfterIt) {
    auto gone = addPerson([&](ab::Person& p) { p.setText(ab::kPersonOrganizationProperty, "Gone Co"); });
    auto kept = addPerson([&](ab::Person& p) { p.setText(ab::kPersonOrganizationProperty, "Kept Co"); });
    auto m = std::make_shared<ContactPropertyCacheManager>();
    // Neither change has anything to act on yet, so both are held back. The fill then finds both
    // persons in the book; the held deletion takes out the first, and the held add replaces the
    // second's entry instead of doubling it.
    m->updateSearchCache(gone, 1);
    m->updateSearchCache(kept, 0);
    EXPECT_FALSE(m->isPersonDetailInit());
    EXPECT_FALSE(m->valuesByPropertyID(ab::kPersonOrganizationProperty));
    m->initWithAllSearchAttrInPersons();
    m->waitForFill();
    EXPECT_EQ((Texts{{kept, "Kept Co"}}), texts(*m, ab::kPersonOrganizationProperty));
}

// The in-app edit reaches the property cache through its change command.
TEST_F(PropertyCacheTest, ChangeCommandsUpdateTheSharedCache) {
    // The shared manager is needed here, as it is the one the change commands reach.
    auto m = ContactPropertyCacheManager::shareManager();
    m->waitForFill();
    auto id = addPerson([&](ab::Person& p) {
        p.setText(ab::kPersonFirstNameProperty, "Dora");
        p.setText(ab::kPersonJobTitleProperty, "Pilot");
    });
    // The job title is not among the values passed in, so "Pilot" can only have come from the
    // book.
    SyncContactInApp::editPerson(record(id, "Dora", {}, 5));
    EXPECT_EQ((Texts{{id, "Pilot"}}), texts(*m, ab::kPersonJobTitleProperty));
    SyncContactInApp::deletePerson(ContactCacheDataManager::instance()->contactCacheItem(id));
    EXPECT_FALSE(m->valuesByPropertyID(ab::kPersonJobTitleProperty));
}

// Runs queries while two threads add, delete and update the same eight persons. A reader may find
// a person present or absent, but must not see an entry without its text or a list out of step
// with its map.
TEST_F(PropertyCacheTest, ReadersNeverMeetAChangeHalfDone) {
    std::vector<ab::RecordID> ids;
    for (int i = 0; i < 8; ++i)
        ids.push_back(addPerson([&](ab::Person& p) {
            p.setText(ab::kPersonOrganizationProperty, "Org" + std::to_string(i));
            p.setText(ab::kPersonNoteProperty, "Note" + std::to_string(i));
        }));
    auto m = filled();
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) {
            for (const auto& e : m->valuesByPropertyID(ab::kPersonOrganizationProperty)
                                     .value_or(std::vector<ContactPropertyCacheManager::Entry>{}))
                ASSERT_EQ("Org", e->text()->substr(0, 3));
            // The list and the map are two views of one set of entries, so a change applied to
            // just one of them would show as a difference in size.
            for (const auto& [property, model] : m->allCachePropertyValuesDict())
                ASSERT_EQ(model->count(), model->contactPopertyMapValueDict().size());
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < 2; ++t)
        writers.emplace_back([&, t] {
            // The writers run one person apart: the first adds person 0 and deletes person 1 while
            // the second adds person 1 and deletes person 2. As 3 and 8 share no factor, 24 steps
            // bring every type to every person, and 40 cover that.
            for (int i = 0; i < 40; ++i) m->updateSearchCache(ids[(i + t) % ids.size()], i % 3);
            // The address book is held per thread, so each writer gives back its own before it
            // ends.
            ZVAddressBookWrapper::ReleaseAddressBookForCurrentThread();
        });
    // The writers are joined before stop is set, which keeps the reader running through all their
    // changes.
    for (auto& w : writers) w.join();
    stop = true;
    reader.join();
    // Which persons are left depends on how the threads interleaved. Adding all eight again gives
    // a known end state: one entry each, with no doubles for those still present.
    for (auto id : ids) m->updateSearchCache(id, 0);
    EXPECT_EQ(ids.size(), texts(*m, ab::kPersonOrganizationProperty).size());
}

}  // namespace
