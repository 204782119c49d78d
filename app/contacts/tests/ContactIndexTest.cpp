/*
 * Checks how contacts are grouped under section keys, how they are ordered, and that a rebuilt
 * index replaces the old one as a whole. Records go into the cache or straight into a build, and
 * the names and keys of the result are compared with fixed lists. Two tests go through the
 * start-up load instead, whose own build runs on another thread and may end after a newer one.
 */
#include <atomic>
#include <set>
#include <thread>

#include "app/contacts/ContactModelNew.h"
#include "app/contacts/ContactSort.h"
#include "app/contacts/ContactSpecialInfo.h"
#include "app/contacts/ContactSpecialManager.h"
#include "app/contacts/testing/FakeContactStartupClient.h"
#include "CachedPeopleFixture.h"
#include "app/contacts/ProductUserLists.h"

namespace {

using Keys = std::vector<std::string>;
using Names = std::vector<std::string>;

class ContactIndexTest : public CachedPeopleTest {
protected:
    void SetUp() override {
        CachedPeopleTest::SetUp();
        // The orders expected of the built index depend on this locale, so it is fixed whatever
        // the machine uses.
        platform::Device::setLocaleIdentifier("zh_CN");
        // With free calls off the special entry stays out of the index; a test that wants it turns
        // the setting on.
        UserDefaultsManager::setObjectForKey(platform::Value(false), "IS_VOIP_ON");
    }
    static Names names(const ContactModelNew::Section& section) {
        Names out;
        for (const auto& entry : section) {
            // An entry is either a contact record or a special entry; the latter is written with
            // its count, such as "special 3".
            if (auto* r = std::get_if<ContactModelNew::Record>(&entry))
                out.push_back((*r)->displayName().value_or("?"));
            else
                out.push_back("special " + std::to_string(std::get<1>(entry)->number));
        }
        return out;
    }
    // Uses the full name, not the displayed one: a contact known by its number alone gives an
    // empty text here, but its number in the overload for sections.
    static Names names(const ContactSort::Contacts& contacts) {
        Names out;
        for (const auto& r : contacts) out.push_back(r->fullName.value_or("?"));
        return out;
    }
};

TEST_F(ContactIndexTest, NothingToShowGivesAnEmptyIndex) {
    auto model = ContactModelNew::getSharedContactModel();
    EXPECT_EQ(30u, model->predefinedKeys().size());
    EXPECT_EQ("\u2661", model->predefinedKeys().front());
    EXPECT_EQ("*", model->predefinedKeys().back());
    // Sections without contacts are left out, so none of the 30 predefined keys remains; the index
    // itself must still exist.
    model->buildAZtoAllContacts();
    auto index = model->index();
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->keys.empty());
    EXPECT_TRUE(index->contacts.empty());
}

TEST_F(ContactIndexTest, SectionsFavouritesAndSpecialEntries) {
    cache(1, "Zhang");
    cache(2, "曾");
    cache(3, "bea");
    cache(4, "Bob");
    cache(5, "", {"13800000005"});  // shown by its number
    cache(6, "+86 Hotline");
    cache(7, "");              // nothing to show at all
    cache(8, "\u4E2C\u5B50");  // 丬: no section
    cache(9, "\u00C9mile");
    // The favourites section must pass over 77 and list person 1 alone.
    ASSERT_TRUE(Favorites::addFavoriteByRecordIdArray({1, 77}));  // 77 is not cached
    UserDefaultsManager::setObjectForKey(platform::Value(true), "IS_VOIP_ON");
    ProductUserLists::setUsers({1, 4, 5});  // three product users, one of them new
    ProductUserLists::addNewPersons({4});

    auto model = ContactModelNew::getSharedContactModel();
    model->buildAZtoAllContacts();
    auto index = model->index();
    ASSERT_TRUE(index);
    // Keys keep the predefined order and appear when they have entries. Person 1 is listed under
    // the heart and again under Z; 5 and 6 go under # for their leading digit and plus sign, 9
    // under E despite the accent, and 7 under *. Person 8 appears nowhere.
    EXPECT_EQ((Keys{"\u2661", "special", "#", "B", "E", "Z", "*"}), index->keys);
    const auto& c = index->contacts;
    EXPECT_EQ(index->keys.size(), c.size());
    EXPECT_EQ((Names{"Zhang"}), names(c.at("\u2661")));
    // Counts all product users, 1, 4 and 5, as the first-visit setting is not on yet; once it is,
    // the count falls to 1, for the new person 4.
    EXPECT_EQ((Names{"special 3"}), names(c.at("special")));
    EXPECT_EQ((Names{"+86 Hotline", "13800000005"}), names(c.at("#")));
    EXPECT_EQ((Names{"bea", "Bob"}), names(c.at("B")));  // the locale's order, not the plain one
    EXPECT_EQ((Names{"\u00C9mile"}), names(c.at("E")));
    EXPECT_EQ((Names{"曾", "Zhang"}), names(c.at("Z")));  // zh_CN: Chinese before Latin
    EXPECT_EQ((Names{""}), names(c.at("*")));
    EXPECT_EQ(*model->all_contact_keys(), index->keys);

    // The free-call entry counts new product users while the first visit is pending,
    // and leaves when free calls are off.
    auto& special = *ContactSpecialManager::instance();
    auto entry = special.getContactType(ContactSpecialManager::kFreeCallFriendsType);
    ASSERT_TRUE(entry);
    EXPECT_EQ("Zuvi好友", entry->mainTitle);
    EXPECT_EQ("通讯录中的他们都在用Zuvi电话", entry->subTitle);
    EXPECT_EQ(nullptr, special.getContactType(2));
    special.generateSpecial(2);  // no rules for other types
    EXPECT_EQ(1u, special.specialArray().size());
    UserDefaultsManager::setObjectForKey(platform::Value(true), "VOIP_FIRST_VISIT_ZUVI_PAGE_WITH_ALERT");
    EXPECT_EQ(1, ContactSpecialManager::getZuvierNumber());
    // The array follows the settings at the time of the call: the entry now shows 1, and after the
    // next change the array is empty.
    EXPECT_EQ(1, ContactSpecialManager::instance()->getSpecialArray().at(0)->number);
    UserDefaultsManager::setObjectForKey(platform::Value(false), "IS_VOIP_ON");
    EXPECT_TRUE(ContactSpecialManager::instance()->getSpecialArray().empty());
}

TEST_F(ContactIndexTest, OrderedInsertionComparesPlainly) {
    ContactModelNew::Section section;
    auto first = record(1, "b");
    for (const auto& r : {first, record(2, "B"), record(3, "a"), record(4, "b"), record(5, "")})
        ContactModelNew::insertObjectInOrderInsertObject(section, r);
    // Plain comparison goes by character code: the empty name first, then B (66), a (97) and b
    // (98), whereas the built index puts "bea" before "Bob".
    EXPECT_EQ((Names{"", "B", "a", "b", "b"}), names(section));
    EXPECT_EQ(first, std::get<0>(section[3]));  // an equal name goes after the ones there
}

TEST_F(ContactIndexTest, IndexOfPersonIdsCountsEveryCachedId) {
    cache(1, "Zhang");
    cache(2, "\u4E2C");  // in no section, but counted
    cache(3, "9Lives");
    ASSERT_TRUE(Favorites::addFavoriteByRecordId(1));
    ContactModelNew::Sections contacts;
    ContactModelNew::Keys keys;
    // Of the four ids, 999 is not cached and adds nothing, while 2 is counted without a section,
    // which gives 3.
    EXPECT_EQ(3,
              ContactModelNew::buildIndexArrayToNewContactsContainerAndKeyContainers({3, 1, 999, 2}, contacts, keys));
    // Person 1 is a favourite, yet there is no heart key: this build fills no favourites section.
    EXPECT_EQ((Keys{"#", "Z"}), keys);
    EXPECT_EQ((Names{"9Lives"}), names(contacts.at("#")));
    EXPECT_EQ(2u, contacts.size());
}

TEST_F(ContactIndexTest, LetterSortPutsStarNamesBeforeA) {
    // The sort letters are A for 1 and 2, '*' for 3 and 6, '#' for 4 and a space for 5.
    const ContactSort::Contacts contacts{record(1, "Ac"), record(2, "\uFF21b"), record(3, "", {"13800000003"}),
                                         record(4, "9x"), record(5, "\u4E2C"),  record(6, "\u03B1")};
    // Item type 1 gives no result at all, which differs from an empty list; type 0 sorts.
    EXPECT_FALSE(ContactSort::sortContactByFirstLetterItemType(contacts, 1));
    auto sorted = ContactSort::sortContactByFirstLetterItemType(contacts, 0);
    ASSERT_TRUE(sorted);
    // ' ' < '#' < '*' < 'A'; within A, Ａb (full width) sorts as Ab. The contact without
    // a full name sorts as '*' although the index lists it under "#".
    EXPECT_EQ((Names{"\u4E2C", "9x", "", "\u03B1", "\uFF21b", "Ac"}), names(*sorted));
    EXPECT_EQ(6u, contacts.size());
}

TEST_F(ContactIndexTest, StartupLoadBuildsTheIndex) {
    addNamed("Loadedname", {{ab::kPhoneMobileLabel, platform::Value("13900000001")}});
    // Must be in place before the load, which calls its steps; both do nothing by default.
    FakeContactStartupClient startup;
    auto manager = ContactCacheDataManager::instance();
    manager->loadInitialData();
    // Read without pumping first: an index must be available even though the load's build runs on
    // another thread.
    auto index = ContactModelNew::getSharedContactModel()->index();
    ASSERT_TRUE(index);
    EXPECT_EQ((Keys{"L"}), index->keys);
    // Waits for the engine, so that start-up work does not outlast the local client and the test's
    // device.
    ASSERT_TRUE(platform::pumpUntil([] { return ContactCacheDataManager::isEngineInited(); }));
}

// The load leaves its build to a low-priority thread: a refresh made meanwhile from a newer
// cache keeps its index, whenever that build ends.
TEST_F(ContactIndexTest, TheLoadsLaterBuildNeverReplacesANewerIndex) {
    addNamed("Loadedname", {{ab::kPhoneMobileLabel, platform::Value("13900000001")}});
    FakeContactStartupClient startup;
    ContactCacheDataManager::instance()->loadInitialData();
    // Enters the cache after the load has returned, so a build made from the loaded people alone
    // lacks the key N.
    cache(90, "Newcomer");
    ContactModelNew::getSharedContactModel()->buildAZtoAllContacts();
    ASSERT_TRUE(platform::pumpUntil([] { return ContactCacheDataManager::isEngineInited(); }));
    // Gives the load's build time to end; had it put an older result in place, the keys would be L
    // alone.
    ASSERT_TRUE(platform::pumpUntilIdle());
    auto index = ContactModelNew::getSharedContactModel()->index();
    ASSERT_TRUE(index);
    EXPECT_EQ((Keys{"L", "N"}), index->keys);
}

TEST_F(ContactIndexTest, ReadersNeverMeetKeysOfAnotherRebuild) {
    const ContactModelNew::Contacts onlyA{record(1, "Anna")};
    const ContactModelNew::Contacts onlyB{record(2, "Bert"), record(3, "Carl")};
    auto model = ContactModelNew::getSharedContactModel();
    // Built before the reader starts, since its loop uses the index without a null check.
    model->buildAZtoAllContactsWithContactIDs(onlyA);
    std::atomic<bool> done{false};
    std::atomic<int> mismatches{0};
    std::thread reader([&] {
        while (!done.load()) {
            // Keys and contacts are taken from one index; two separate calls could fall on either
            // side of a rebuild.
            auto index = model->index();
            std::set<std::string> mapKeys;
            for (const auto& [key, section] : index->contacts) mapKeys.insert(key);
            // Compared as sets, because the key list has an order of its own and the question is
            // just whether both name the same sections.
            if (mapKeys != std::set<std::string>(index->keys.begin(), index->keys.end())) ++mismatches;
        }
    });
    // Even passes build B and C, odd ones A. The two key sets share nothing, so keys of one build
    // beside contacts of the other always count as a mismatch.
    for (int i = 0; i < 200; ++i) model->buildAZtoAllContactsWithContactIDs(i % 2 ? onlyA : onlyB);
    done = true;
    // The reader uses locals by reference, so it must end before they go and before its count is
    // read.
    reader.join();
    EXPECT_EQ(0, mismatches.load());
}

}  // namespace
