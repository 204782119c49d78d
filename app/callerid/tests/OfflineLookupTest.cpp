// The offline caller-id databases and their lookup: lookup form, key, file types,
// the order of the databases, packaged copies and replacement under the lock.
#include <thread>

#include "app/callerid/LocalCallerUtil.h"
#include "app/callerid/PhoneConvertUtil.h"
#include "CallerIdFixture.h"

namespace {

// An empty form means the number is refused outright, while a form that comes back unchanged, such
// as 96110, can still fail checkPhone. For 10086 the form is +8610086, which passes.
TEST(PhoneConvertUtil, LookupFormAndCheck) {
    struct Case {
        std::optional<std::string> in;
        std::optional<std::string> form;
        bool passes;
    };
    for (const Case& c : std::vector<Case>{
             {"10086", "+8610086", true},
             {"12315", "+8612315", true},  // 3 to 6 characters
             {"4008123123", "+864008123123", true},
             {"95588", "+8695588", true},
             {"96110", "96110", false},      // five digits beginning 96
             {"6234567", "6234567", false},  // seven bare digits
             {"+8613800138000", "+8613800138000", true},
             {"+1415555", "+1415555", false},
             {"12", std::nullopt, false},
             {"+86123456789012345", std::nullopt, false},  // 18 characters
             {std::nullopt, std::nullopt, false},
         }) {
        auto form = QueryCallerid::normalizedNumber(c.in);
        EXPECT_EQ(c.form, form) << c.in.value_or("nil");
        // The && keeps checkPhone from being called on an empty optional.
        EXPECT_EQ(c.passes, form && QueryCallerid::checkPhone(*form)) << c.in.value_or("nil");
    }
}

// checkPhone and the key have different limits: a form of 17 characters passes the check yet gets
// key 0. A caller must therefore test the key as well, because 0 stands for "no key" and not for a
// number.
TEST(PhoneConvertUtil, KeyLimitsAndRoundTrip) {
    const std::string seventeen = "+8612345678901234";
    ASSERT_EQ(17u, seventeen.size());
    EXPECT_TRUE(QueryCallerid::checkPhone(seventeen));
    EXPECT_EQ(0, PhoneConvertUtil::NSStringToLong(seventeen));  // beyond 16 characters: no key
    // Each entry breaks one rule: empty, too short, a letter, no plus sign, a country code other
    // than 86, a space.
    for (const char* bad : {"", "+861", "+86a2345", "8613800138000", "+7123456", "+86 12345"})
        EXPECT_EQ(0, PhoneConvertUtil::NSStringToLong(bad)) << bad;
    // The third form has 16 characters, the longest that still gets a key. The last shows that
    // zeros after the prefix survive the round trip, since the leading 86 keeps the integer from
    // losing them.
    for (const char* form : {"+8610086", "+8613800138000", "+861234567890123", "+8600000"}) {
        const int64_t key = PhoneConvertUtil::NSStringToLong(form);
        EXPECT_GT(key, 0) << form;
        EXPECT_EQ(form, PhoneConvertUtil::LongToNSString(key));
        // For +8610086 the key begins with 861: the country code and the first digit after it stay
        // readable at the front of the key.
        EXPECT_EQ(std::string(form).substr(1, 3), std::to_string(key).substr(0, 3));  // prefix kept
    }
    EXPECT_NE(std::to_string(PhoneConvertUtil::NSStringToLong("+8613800138000")), "8613800138000");  // scrambled
    // A key too short to hold a number gives an empty string.
    EXPECT_EQ("", PhoneConvertUtil::LongToNSString(9999));
}

// A positive step moves that many characters from the front to the end, a negative one from the
// end to the front. Steps wrap at the length: with five characters, 7 acts as 2 and -12 as -2. The
// Chinese case shows that whole characters move, not UTF-8 bytes.
TEST(PhoneConvertUtil, Rotation) {
    struct Case {
        const char* in;
        int step;
        const char* out;
    };
    for (const Case& c : std::vector<Case>{{"abcde", 2, "cdeab"},
                                           {"abcde", -2, "deabc"},
                                           {"abcde", -12, "deabc"},
                                           {"abcde", 5, "abcde"},
                                           {"abcde", 7, "cdeab"},
                                           {"abcde", 0, "abcde"},
                                           {"", -3, ""},
                                           {"电话号码", 1, "话号码电"}})
        EXPECT_EQ(c.out, PhoneConvertUtil::shiftStringWithStep(c.in, c.step)) << c.in << " " << c.step;
    // INT32_MIN has no positive counterpart in an int, so a rotation that simply negated the step
    // would overflow here.
    EXPECT_EQ("a", PhoneConvertUtil::shiftStringWithStep("a", INT32_MIN));
    EXPECT_EQ("码号话电", PhoneConvertUtil::reverseString("电话号码"));
    // The two calls must stay inverse for names that mix Chinese, a space and Latin letters.
    EXPECT_EQ("名字 Ab", PhoneConvertUtil::unConfuseName(PhoneConvertUtil::confuseName("名字 Ab")));
    EXPECT_EQ("", PhoneConvertUtil::unConfuseName({}));
}

// The whole file name decides the type, with or without a directory in front: 1000_up.db is type 4
// although it also begins with 1000. Type 0 means the name is not known.
TEST(DatabaseFactory, TypesFromFileNames) {
    struct Case {
        const char* path;
        int type;
    };
    for (const Case& c : std::vector<Case>{{"/d/1000_up.db", 4},
                                           {"/d/1000.db", 1},
                                           {"1100.db", 3},
                                           {"/d/1000.sqlite", 0},
                                           {"/d/2000.db", 0},
                                           {"", 0}}) {
        EXPECT_EQ(c.type, DatabaseFactory::getTableType(c.path)) << c.path;
        auto db = DatabaseFactory::newDataBase(c.path);
        // The factory returns null exactly for the names whose type is 0, so its callers must
        // check the pointer.
        EXPECT_EQ(c.type != 0, db != nullptr) << c.path;
        if (db) {
            EXPECT_EQ(c.type, db->getDBType());
        }
    }
    // The type number alone would not show that the right class was made.
    EXPECT_NE(nullptr, std::dynamic_pointer_cast<NameUpdateDB>(DatabaseFactory::newDataBase("1000_up.db")));
}

class OfflineLookupTest : public CallerIdTest {};

// A failed connect must leave the object usable: queries on it give empty answers, and the same
// object opens later, once the file exists.
TEST_F(OfflineLookupTest, DatabaseOpensReadOnlyAndAnswersEmptyItems) {
    const std::string missing = platform::Files::documentsDirectory() + "/1000.db";
    NationalDB db(missing);
    EXPECT_FALSE(db.connectDataBase());
    EXPECT_FALSE(platform::Files::exists(missing));  // a missing file stays missing
    EXPECT_TRUE(db.isClosed());
    // Number 0 marks an item that was not found, which works because a valid key is above 0.
    TableItem empty = db.queryCallerid(123);
    EXPECT_EQ(0, empty.number);
    EXPECT_TRUE(empty.name.empty());
    EXPECT_EQ("", db.queryVersion("main_version"));

    writeDb("1000", {row("+8610086", "中国移动")}, {{"main_version", "5"}});
    ASSERT_TRUE(db.connectDataBase());
    EXPECT_FALSE(db.isClosed());
    EXPECT_TRUE(db.isConnectAlive());
    EXPECT_EQ("5", db.queryVersion("main_version"));
    EXPECT_EQ("", db.queryVersion("update_version"));  // no such row
    // The number in the item is the scrambled key, not the phone number.
    EXPECT_EQ(PhoneConvertUtil::NSStringToLong("+8610086"),
              db.queryCallerid(PhoneConvertUtil::NSStringToLong("+8610086")).number);
    EXPECT_TRUE(db.close());
    EXPECT_TRUE(db.isClosed());
}

// Each number isolates one rule of the order. In the rows the third argument is the tag and the
// fourth the update type: type 1 supplies a name, type 2 withdraws the number and type 0 leaves
// the question to the next database. Number 4 has an empty national row and so reaches the tag
// database, number 5 stands only there, and number 6 has a name with a tag that gives no type.
TEST_F(OfflineLookupTest, AsksUpdateNationalAndTagDatabasesInOrder) {
    writeDb("1000_up",
            {row("+8613800000001", "Updated", 0, 1), row("+8613800000002", "", 0, 2),
             row("+8613800000003", "Ignored", 11, 0)},
            {{"update_version", "2"}});
    writeDb("1000",
            {row("+8613800000001", "National 1"), row("+8613800000002", "National 2"),
             row("+8613800000003", "National 3"), row("+8613800000004", "", 0), row("+8613800000006", "Named", 2)});
    writeDb("1100", {row("+8613800000004", "", 10), row("+8613800000005", "", 11)});
    auto lookup = QueryCallerid::shareInstance();

    auto updated = lookup->getLocalCallerid("13800000001");
    ASSERT_TRUE(updated);
    EXPECT_EQ("Updated", updated->name);
    EXPECT_EQ("13800000001", updated->number);  // as passed
    EXPECT_EQ(3, updated->callerIDCacheLevel);
    EXPECT_EQ(0, updated->markCount);
    // The stamp is the clock in whole seconds, not the update_version stored in the database.
    EXPECT_EQ(std::to_string(static_cast<int64_t>(platform::Clock::now())), updated->versionTime);

    // A withdrawn number gives an object without content rather than null, so callers must ask
    // isCallerIdUseful and not only test the pointer.
    auto withdrawn = lookup->getLocalCallerid("13800000002");  // the national row is not asked
    ASSERT_TRUE(withdrawn);
    EXPECT_EQ("", withdrawn->name);
    EXPECT_EQ("", withdrawn->callerType);
    EXPECT_FALSE(withdrawn->isCallerIdUseful());

    EXPECT_EQ("National 3", lookup->getLocalCallerid("13800000003")->name);   // update type 0 passed over
    EXPECT_EQ("crank", lookup->getLocalCallerid("13800000004")->callerType);  // empty national row
    EXPECT_EQ("fraud", lookup->getLocalCallerid("+8613800000005")->callerType);
    auto named = lookup->getLocalCallerid("13800000006");
    EXPECT_EQ("", named->callerType);  // tag 2 names no type
    // A name alone is enough to make the answer useful.
    EXPECT_TRUE(named->isCallerIdUseful());
    EXPECT_EQ(nullptr, lookup->getLocalCallerid("13800000009"));
    // 96110 keeps its bare form, which checkPhone refuses.
    EXPECT_EQ(nullptr, lookup->getLocalCallerid("96110"));
    EXPECT_EQ("2", lookup->queryVersion("1000_up", "update_version"));
    // The national database was written without version rows here.
    EXPECT_EQ("", lookup->queryTargetVersion("1000"));
}

// The rows are stored under the +86 form while callers pass the bare number, so these lookups
// succeed only because normalizedNumber adds the prefix first.
TEST_F(OfflineLookupTest, ServiceNumbersAreFoundByTheirShortForm) {
    writeDb("1000", {row("+8610086", "中国移动"), row("+8695588", "中国工商银行"), row("+8612315", "消费者投诉举报")});
    auto lookup = QueryCallerid::shareInstance();
    for (const char* n : {"10086", "95588", "12315"}) {
        auto info = lookup->getLocalCallerid(n);
        ASSERT_TRUE(info) << n;
        EXPECT_FALSE(info->name.empty());
    }
}

// The steps build on each other. Each reset stands for a restart: the next shareInstance decides
// anew whether the packaged copy replaces the file in the documents directory.
TEST_F(OfflineLookupTest, PackagedCopyGoesInPlaceOnlyWhenMissingUnreadableOrNew) {
    writeDb("1000", {row("+8610086", "Packaged")}, {{"main_version", "1"}}, packageDir_);
    writeDb("1100", {}, {{"main_version", "1"}}, packageDir_);
    EXPECT_EQ("Packaged", QueryCallerid::shareInstance()->getLocalCallerid("10086")->name);

    // A download replaces the national database; it survives a restart.
    auto lookup = QueryCallerid::shareInstance();
    writeDb("1000", {row("+8610086", "Downloaded")}, {{"main_version", "2"}}, home_);
    // The next lookup runs on the same instance and must read the new file, so a connection to the
    // old one may not be kept across the move.
    ASSERT_TRUE(lookup->replaceDatabase("1000", [&] {
        return platform::Files::moveItem(home_ + "/1000.db", platform::Files::documentsDirectory() + "/1000.db");
    }));
    EXPECT_EQ("Downloaded", lookup->getLocalCallerid("10086")->name);
    QueryCallerid::resetSharedInstanceForTesting();
    EXPECT_EQ("Downloaded", QueryCallerid::shareInstance()->getLocalCallerid("10086")->name);

    // An unreadable file is replaced by the packaged copy.
    QueryCallerid::resetSharedInstanceForTesting();
    // The reset comes before this write, so the damaged file is met by a fresh instance and not by
    // one that already has the database open.
    EXPECT_TRUE(
        platform::Files::writeFileAtomically(platform::Files::documentsDirectory() + "/1000.db", std::string("junk")));
    EXPECT_EQ("Packaged", QueryCallerid::shareInstance()->getLocalCallerid("10086")->name);

    // So is the download when the package brings a new version.
    QueryCallerid::resetSharedInstanceForTesting();
    writeDb("1000", {row("+8610086", "Downloaded")}, {{"main_version", "2"}});
    // The package goes from version 1 to 3, above the download's 2. With the package still at 1,
    // the download stayed in place.
    writeDb("1000", {row("+8610086", "New package")}, {{"main_version", "3"}}, packageDir_);
    EXPECT_EQ("New package", QueryCallerid::shareInstance()->getLocalCallerid("10086")->name);
}

// Three threads look up one number while this thread swaps the file 21 times. Each answer must
// come from the whole old or the whole new file.
TEST_F(OfflineLookupTest, LookupsDuringASwapRunClean) {
    writeDb("1000", {row("+8610086", "Old")});
    writeDb("1000", {row("+8610086", "New")}, {{"main_version", "2"}}, home_);
    auto lookup = QueryCallerid::shareInstance();
    std::atomic<bool> stop{false};
    // The readers count from several threads at once, so the counters are atomic.
    std::atomic<int> oldSeen{0}, newSeen{0}, misses{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            while (!stop) {
                auto info = lookup->getLocalCallerid("+8610086");
                // A null answer would mean that a lookup got in between the closing of one file
                // and the opening of the next.
                if (!info)
                    ++misses;
                else if (info->name == "Old")
                    ++oldSeen;
                else if (info->name == "New")
                    ++newSeen;
                else
                    ADD_FAILURE() << info->name;
            }
        });
    while (oldSeen == 0) std::this_thread::yield();
    for (int i = 0; i <= 20; ++i) {  // ends on the new file
        // Even rounds install New, so round 20 leaves it in place and the wait for newSeen after
        // the loop can end.
        const bool toNew = i % 2 == 0;
        // The move takes the file away, so it is written again for each round.
        writeDb("1000", {row("+8610086", toNew ? "New" : "Old")}, {{"main_version", "2"}}, home_);
        (void)lookup->replaceDatabase("1000", [&] {
            return platform::Files::moveItem(home_ + "/1000.db", platform::Files::documentsDirectory() + "/1000.db");
        });  // the lookups below are checked
    }
    while (newSeen == 0) std::this_thread::yield();
    // The readers loop until this is set, so it must come before the joins.
    stop = true;
    for (auto& r : readers) r.join();
    EXPECT_EQ(0, misses.load());
}

}  // namespace
