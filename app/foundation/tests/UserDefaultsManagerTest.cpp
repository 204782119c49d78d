/*
 * Checks typed access to stored settings, from the general readers and writers up to the catalogue
 * that gives a key one type and one default. Values are often written through one layer and
 * inspected through the other, which shows the stored form as well as the value read back. Lists
 * and dictionaries generally go in as archives and are decoded on reading, while a value of the
 * wrong kind, or a damaged archive, yields the default. Smaller tests cover dictionary lookups
 * with defaults and unarchiving that gives null on bad input.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/foundation/DictionaryDefault.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/ZVSafe.h"
#include "app/foundation/UserDefaultsManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/testing/TempDevice.h"

using platform::UserDefaults;
using platform::Value;
using UDM = UserDefaultsManager;

// Adds nothing of its own; the name groups the tests, and the base supplies the temporary device
// and home_ that they run on.
class UserDefaultsManagerTest : public TempDeviceTest {};

TEST_F(UserDefaultsManagerTest, NilRemovesTheKey) {
    UDM::setIntValueForKey(5, "K");
    UDM::setObjectForKey(Value(), "K");
    EXPECT_TRUE(UDM::objectForKey("K").isNull());
    // Reading with an unlikely default shows that the key is really gone. Without one, a missing
    // integer reads as 0, the same as a stored 0.
    EXPECT_EQ(UDM::intValueForKeyDefaultValue("K", 42), 42);
}

TEST_F(UserDefaultsManagerTest, ArraysAndDictionariesAreStoredAsArchivesAndComeBack) {
    Value::Array list{1, "two", Value::Dictionary{{"x", 2.5}}};
    UDM::setObjectForKey(list, "LIST");
    // Asking the underlying store directly shows the archived bytes, which the manager's own
    // readers would decode.
    EXPECT_TRUE(UserDefaults::standard()->objectForKey("LIST").isData());
    EXPECT_EQ(UDM::arrayForKey("LIST"), std::optional<Value::Array>(list));
    EXPECT_EQ(UDM::objectForKey("LIST"), Value(list));
    UDM::setObjectForKey(Value::Dictionary{{"a", 1}}, "DICT");
    EXPECT_EQ(UDM::dictionaryForKey("DICT"), std::optional<Value::Dictionary>(Value::Dictionary{{"a", 1}}));
    // A data value is archived too, and read with a data default it comes back undecoded.
    UDM::setObjectForKey(Value::data("ab", 2), "DATA");
    EXPECT_EQ(UDM::objectForKey("DATA"), Value::data("ab", 2));
    // The kind of the default steers the reader: given a data default, it returns the stored bytes
    // as they are. Those are the archive around "ab", hence the inequality below.
    Value raw = UDM::objectForKeyDefaultValue("DATA", Value::data("", 0));
    EXPECT_TRUE(raw.isData());
    EXPECT_NE(raw, Value::data("ab", 2));
}

TEST_F(UserDefaultsManagerTest, AStoredStringReadsAsMissingThroughOtherTypes) {
    UDM::setObjectForKey("hello", "S");
    EXPECT_FALSE(UDM::boolValueForKey("S"));
    EXPECT_EQ(UDM::intValueForKey("S"), 0);
    EXPECT_EQ(UDM::arrayForKey("S"), std::nullopt);
    EXPECT_EQ(UDM::dateForKey("S"), std::nullopt);
    EXPECT_EQ(UDM::dictionaryForKey("S"), std::nullopt);
    EXPECT_EQ(UDM::stringForKey("S"), "hello");
    // The plain bool reader gives false for this string, which could be taken for a conversion. A
    // default of true coming back shows that the value was treated as missing.
    EXPECT_TRUE(UDM::boolValueForKeyDefaultValue("S", true));
    EXPECT_EQ(UserDefaults::standard()->objectForKey("S"), Value("hello"));  // left in place
}

TEST_F(UserDefaultsManagerTest, ANumberReadsAsNilThroughStringReaders) {
    UDM::setIntValueForKey(7, "N");
    EXPECT_EQ(UDM::stringForKey("N"), std::nullopt);
    EXPECT_EQ(UDM::stringForKeyDefaultValue("N", "def"), "def");
    // The default may itself be absent. The stored number must not be turned into "7" to fill the
    // gap.
    EXPECT_EQ(UDM::stringForKeyDefaultValue("N", std::nullopt), std::nullopt);
}

TEST_F(UserDefaultsManagerTest, NumbersReadAcrossKinds) {
    UDM::setBoolValueForKey(true, "B");
    EXPECT_EQ(UDM::intValueForKey("B"), 1);
    UDM::setDoubleValueForKey(2.9, "D");
    // Conversion to an integer drops the fraction: 2.9 reads as 2, not 3.
    EXPECT_EQ(UDM::intValueForKey("D"), 2);
    EXPECT_FLOAT_EQ(UDM::floatValueForKey("D"), 2.9f);
    UDM::setFloatValueForKey(1.5f, "F");
    EXPECT_DOUBLE_EQ(UDM::doubleValueForKey("F"), 1.5);
    UDM::setFlagKey("FLAG");
    EXPECT_TRUE(UDM::isKeyFlagged("FLAG"));
    EXPECT_FALSE(UDM::isKeyFlagged("OTHER"));
}

TEST_F(UserDefaultsManagerTest, MissingValuesReadAsNilNotAsMarkers) {
    EXPECT_EQ(UDM::dateForKey("X"), std::nullopt);
    EXPECT_EQ(UDM::arrayForKey("X"), std::nullopt);
    EXPECT_EQ(UDM::dictionaryForKey("X"), std::nullopt);
    EXPECT_EQ(UDM::stringForKey("X"), std::nullopt);
    // A stored text equal to the private marker is an ordinary string.
    UDM::setObjectForKey("r9yfuwhio", "M");
    // Absence must be recognised without comparing text, or a user's string that happens to equal
    // the marker would be lost.
    EXPECT_EQ(UDM::stringForKey("M"), "r9yfuwhio");
    UDM::setObjectForKey(Value::date(1000), "DATE");
    EXPECT_EQ(UDM::dateForKey("DATE"), 1000.0);
    EXPECT_EQ(UDM::dateForKeyDefaultValue("X", 5.0), 5.0);
}

TEST_F(UserDefaultsManagerTest, DamagedArchiveReadsAsTheDefault) {
    // Written past the manager, which would have archived the bytes and so made them readable.
    UserDefaults::standard()->setObjectForKey(Value::data("not an archive", 14), "BAD");
    EXPECT_EQ(UDM::objectForKeyDefaultValue("BAD", "fallback"), Value("fallback"));
    EXPECT_TRUE(UDM::objectForKey("BAD").isNull());
    EXPECT_EQ(UDM::arrayForKeyDefaultValue("BAD", Value::Array{1}), std::optional<Value::Array>(Value::Array{1}));
    // With a data default nothing is decoded, so the damage goes unnoticed and the raw bytes come
    // back instead of the default.
    EXPECT_EQ(UDM::objectForKeyDefaultValue("BAD", Value::data("", 0)), Value::data("not an archive", 14));
}

TEST_F(UserDefaultsManagerTest, TypeCheck) {
    // Only the kind is compared, never the content, so an empty array matches a filled one.
    // Booleans and reals count as one numeric kind, a date does not belong to it, and null on
    // either side matches.
    struct Case {
        Value object, def;
        bool matches;
    } cases[] = {
        {Value(), Value(1), true},
        {Value(1), Value(), true},
        {Value(true), Value(2.5), true},
        {Value("1"), Value(1), false},
        {Value::date(1), Value(1), false},
        {Value::Array{}, Value::Array{1}, true},
        {Value::Dictionary{}, Value::Array{}, false},
        {Value::data("", 0), Value::data("x", 1), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UDM::knownTypeObjectMathesWithDefaultValue(c.object, c.def), c.matches)
            << c.object.description() << " / " << c.def.description();
}

TEST_F(UserDefaultsManagerTest, SynchronizedValuesAreReadAfterARestart) {
    UDM::setObjectForKey(Value::Array{"a", "b"}, "ARR");
    UDM::setIntValueForKey(3, "N");
    UDM::synchronize();
    // Drops the in-memory store to imitate a new process. The values can then be read only because
    // synchronize has already written them out.
    UserDefaults::resetAll();
    EXPECT_EQ(UDM::arrayForKey("ARR"), std::optional<Value::Array>(Value::Array{"a", "b"}));
    EXPECT_EQ(UDM::intValueForKey("N"), 3);
}

TEST(DictionaryDefault, FallsBackOnlyWhenTheKeyIsMissing) {
    Value d(Value::Dictionary{{"zero", 0}, {"yes", "YES"}, {"null", Value::Array{}}});
    EXPECT_TRUE(DictionaryDefault::objectForKeyWithDefaultBoolValue(d, "missing", true));
    // A stored 0 is a real answer and must win over the default of true. Testing the value instead
    // of the key's presence would get this wrong.
    EXPECT_FALSE(DictionaryDefault::objectForKeyWithDefaultBoolValue(d, "zero", true));
    // The text "YES" reads as true, so the default of false is not what comes back.
    EXPECT_TRUE(DictionaryDefault::objectForKeyWithDefaultBoolValue(d, "yes", false));
    EXPECT_EQ(DictionaryDefault::objectForKeyWithDefaultValue(d, "missing", "x"), Value("x"));
    EXPECT_EQ(DictionaryDefault::objectForKeyWithDefaultValue(d, "zero", "x"), Value(0));
}

TEST_F(UserDefaultsManagerTest, SafeUnarchiving) {
    EXPECT_TRUE(ZVSafe::safelyUnarchiveObjectWithData(std::nullopt).isNull());
    EXPECT_TRUE(ZVSafe::safelyUnarchiveObjectWithData(Value::Bytes{1, 2, 3}).isNull());
    EXPECT_TRUE(ZVSafe::safelyUnarchiveObjectWithFile(std::string()).isNull());
    // An absent path and an empty one are separate inputs, and both give null.
    EXPECT_TRUE(ZVSafe::safelyUnarchiveObjectWithFile(std::nullopt).isNull());
    std::string path = home_ + "/Documents/cache.data";
    EXPECT_TRUE(ZVSafe::safelyUnarchiveObjectWithFile(path).isNull());
    ASSERT_TRUE(platform::KeyedArchive::archiveToFile(Value::Dictionary{{"n", 1}}, path));
    EXPECT_EQ(ZVSafe::safelyUnarchiveObjectWithFile(path)["n"], Value(1));
    // Replaces a file that has just been read successfully, so the null that follows is due to its
    // content and not to the path.
    EXPECT_TRUE(platform::Files::writeFileAtomically(path, std::string("garbage")));
    EXPECT_TRUE(ZVSafe::safelyUnarchiveObjectWithFile(path).isNull());
}

// The catalogue's settled defaults hold while nothing is stored; a stored value of the
// key's kind wins, one of another kind counts as missing.
TEST_F(UserDefaultsManagerTest, CatalogueKeysReadTheirOneDefault) {
    namespace C = UserDefaultsCatalogue;
    EXPECT_TRUE(C::read(C::kVoipAutoBackCallEnable));
    // Read before anything is stored, so this is the catalogue's own default. The same 600 returns
    // at the end, once the stored text is rejected as the wrong kind.
    EXPECT_EQ(600, C::read(C::kVoipBalance));
    EXPECT_TRUE(C::read(C::kFlowTrafficNew));
    UDM::setIntValueForKey(59, C::kVoipBalance.name);
    UDM::setBoolValueForKey(false, C::kVoipAutoBackCallEnable.name);
    EXPECT_EQ(59, C::read(C::kVoipBalance));
    EXPECT_FALSE(C::read(C::kVoipAutoBackCallEnable));
    UDM::setObjectForKey(Value("many"), C::kVoipBalance.name);
    EXPECT_EQ(600, C::read(C::kVoipBalance));
}

// One stored key, one entry: a second entry under the same name would give the key a
// second type or default. Every entry is found by its name; other names are refused.
TEST_F(UserDefaultsManagerTest, CatalogueNamesAreUniqueAndFoundByName) {
    namespace C = UserDefaultsCatalogue;
    std::set<std::string> names;
    for (const C::Entry& entry : C::all()) {
        const std::string name = C::nameOf(entry);
        EXPECT_FALSE(name.empty());
        // insert reports false in second when the name is already in the set, which is how a
        // duplicate shows up.
        EXPECT_TRUE(names.insert(name).second) << name << " is catalogued twice";
        const auto found = C::find(name);
        // Has to be an ASSERT, since the next check dereferences the result and an empty optional
        // must not get that far.
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(entry, *found) << name;
    }
    EXPECT_FALSE(C::find("NOT_A_STORED_KEY"));
    EXPECT_FALSE(C::find(""));
}

// A key named at run time (a settings row, a presentation setting) is written only with
// a value of its entry's kind; a refused value leaves what was stored.
TEST_F(UserDefaultsManagerTest, RunTimeNamesWriteOnlyTheirEntrysKind) {
    namespace C = UserDefaultsCatalogue;
    // Pairs an entry's name with a value of its own kind and one that is close but wrong, such as
    // the text "YES" for a boolean, or 1.5e9 as a number where a date is expected.
    struct Case {
        const char* name;
        Value wrong;
        Value right;
    };
    const Case cases[] = {
        {C::kVoipBalance.name, Value("many"), Value(42)},
        {C::kIsVoipOn.name, Value("YES"), Value(true)},
        {C::kVoipRegisterAccountName.name, Value(13800138000LL), Value("13800138000")},
        {C::kFirstLoadZuviTime.name, Value(1.5e9), Value::date(1.5e9)},
        {C::kVoipShowAlertDic.name, Value(Value::Array{}), Value(Value::Dictionary{{"a", 1}})},
    };
    for (const auto& c : cases) {
        const auto entry = C::find(c.name);
        ASSERT_TRUE(entry) << c.name;
        // The right value goes in first, so that the refused write has something it could damage.
        // Reading it back afterwards shows that it did not.
        EXPECT_TRUE(C::writeValue(*entry, c.right)) << c.name;
        EXPECT_FALSE(C::writeValue(*entry, c.wrong)) << c.name;
        EXPECT_EQ(c.right, C::readValue(*entry)) << c.name;
        // Null is accepted whatever the entry's kind, because it means removal; the key then no
        // longer counts as stored.
        EXPECT_TRUE(C::writeValue(*entry, Value())) << c.name;
        EXPECT_FALSE(C::isStored(c.name)) << c.name;
    }
}

// Values earlier runs stored in another form read with the entry's type and keep their
// stored form where readers elsewhere expect it.
TEST_F(UserDefaultsManagerTest, CatalogueReadsTheFormsEarlierRunsStored) {
    namespace C = UserDefaultsCatalogue;
    // Seconds kept as a real number read as whole seconds.
    UserDefaults::standard()->setObjectForKey(Value(1700000000.75), C::kLastZipDownloadTime.name);
    // The fraction is cut off: 1700000000.75 gives 1700000000, where rounding would give
    // 1700000001.
    EXPECT_EQ(1700000000, C::read(C::kLastZipDownloadTime));
    // The edge list was stored as a plain list, the other lists as archives: both read,
    // and each is written back in its own form.
    const Value::Array edges{Value(Value::Dictionary{{"address", "a.example"}, {"port", 5060}})};
    // Stored directly as an array, because writing through the manager would turn it into an
    // archive.
    UserDefaults::standard()->setObjectForKey(Value(edges), C::kVoipEdgeServers.name);
    EXPECT_EQ(edges, C::read(C::kVoipEdgeServers));
    C::write(C::kVoipEdgeServers, edges);
    // The write must keep the plain list. Checking the raw store matters here, since the catalogue
    // reads both forms and would hide a change.
    EXPECT_TRUE(UserDefaults::standard()->objectForKey(C::kVoipEdgeServers.name).isArray());
    C::write(C::kScheduleTasks, Value::Array{Value("t")});
    EXPECT_TRUE(UserDefaults::standard()->objectForKey(C::kScheduleTasks.name).isData());
    EXPECT_EQ(Value::Array{Value("t")}, C::read(C::kScheduleTasks));
    // Bytes stay bytes (not an archive of bytes).
    C::write(C::kKeyFeatureQueue, Value::Bytes{1, 2, 3});
    // Compared in the raw store: an archive of these three bytes would also be data, but not equal
    // to them.
    EXPECT_EQ(Value(Value::Bytes{1, 2, 3}), UserDefaults::standard()->objectForKey(C::kKeyFeatureQueue.name));
    EXPECT_EQ(Value::Bytes({1, 2, 3}), C::read(C::kKeyFeatureQueue));
}

// Keys the pages own never reach a catalogued key of the same name.
TEST_F(UserDefaultsManagerTest, PageOwnedKeysStayApartFromCatalogueKeys) {
    namespace C = UserDefaultsCatalogue;
    // Borrows the name of a catalogued boolean as a page key. If both shared one stored key, the
    // typed read that follows would return true.
    C::write(C::kPageKeys, C::kIsVoipOn.name, Value(true));
    EXPECT_FALSE(C::read(C::kIsVoipOn));
    EXPECT_EQ(Value(true), C::read(C::kPageKeys, C::kIsVoipOn.name));
    // Writing null through the page keys clears the page's value, so the last read finds nothing.
    C::write(C::kPageKeys, C::kIsVoipOn.name, Value());
    EXPECT_TRUE(C::read(C::kPageKeys, C::kIsVoipOn.name).isNull());
}
