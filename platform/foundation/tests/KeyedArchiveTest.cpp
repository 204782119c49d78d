/*
 * Checks that a tree of values, including registered record objects, survives archiving, and that
 * malformed archives yield nothing. Records take part through a class name, a dictionary of fields
 * and a factory registered under that name, so registration must come before unarchiving. The
 * damage test builds property lists by hand to get past the outer checks and reach the later ones.
 */
#include <gtest/gtest.h>

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/PropertyList.h"

using platform::KeyedArchive;
using platform::Value;

namespace {
// A minimal record: className and the keys from encodeFields must match the name and keys that
// registerArchive uses, or an archived Person cannot be rebuilt.
struct Person : platform::Record {
    std::string name;
    int age = 0;
    std::string className() const override { return "TestPerson"; }
    Value::Dictionary encodeFields() const override { return {{"name", name}, {"age", age}}; }
    static void registerArchive() {
        KeyedArchive::registerClass("TestPerson", [](const Value::Dictionary& f) -> std::shared_ptr<platform::Record> {
            auto n = f.find("name");
            auto a = f.find("age");
            // Returning null for a missing or wrongly typed field makes the whole archive be
            // refused; the "bad fields" case below, with name set to 3, relies on it.
            if (n == f.end() || !n->second.isString() || a == f.end() || !a->second.isNumber()) return nullptr;
            auto p = std::make_shared<Person>();
            p->name = n->second.stringValue();
            p->age = a->second.intValue();
            return p;
        });
    }
};

Value personValue(std::string name, int age) {
    auto p = std::make_shared<Person>();
    p->name = std::move(name);
    p->age = age;
    return Value(p);
}
}  // namespace

TEST(KeyedArchive, RestoresArraysDictionariesDataNullAndRecords) {
    Person::registerArchive();
    // The first dictionary has an ordinary key called "$class", the same word the archive uses to
    // mark its own entries. It must come back as plain data and not be taken for a record.
    Value root(Value::Array{
        Value::Dictionary{{"$class", "tricky key"}, {"x", Value::Array{1, 2}}},
        Value::data("\x00\x01", 2),
        Value(),
        personValue("Li", 30),
        Value::Dictionary{{"nested", personValue("Wang", 5)}},
        Value::date(1234.5),
        false,
    });
    auto bytes = KeyedArchive::archive(root);
    ASSERT_TRUE(bytes);
    auto back = KeyedArchive::unarchive(*bytes);
    ASSERT_TRUE(back);
    // The factory creates new Person objects, so this equality needs records to be compared by
    // content, not by address.
    EXPECT_EQ(root, *back) << back->description();
    EXPECT_EQ("Li", back->at(3).recordAs<Person>()->name);
    EXPECT_TRUE(back->at(2).isNull());
}

TEST(KeyedArchive, DamagedArchivesDecodeAsNothing) {
    Person::registerArchive();
    auto good = *KeyedArchive::archive(Value(Value::Array{personValue("Li", 1), "x"}));
    auto plist = [](const Value& v) {
        return *platform::PropertyList::toBytes(v, platform::PropertyList::Format::Binary);
    };
    // Supplies a valid archiver name and version, so that a refusal comes from what is under
    // "$top" and not from the header.
    auto wrapped = [&](const Value& top) {
        return plist(Value(Value::Dictionary{{"$archiver", "platform.KeyedArchive"}, {"$version", 1}, {"$top", top}}));
    };
    std::vector<std::pair<std::string, Value::Bytes>> cases = {
        {"empty", {}},
        {"truncated", Value::Bytes(good.begin(), good.end() - 7)},
        {"not a plist", {'j', 'u', 'n', 'k'}},
        {"plain plist", plist(Value(Value::Array{1, 2}))},
        {"wrong archiver", plist(Value(Value::Dictionary{{"$archiver", "other"}, {"$version", 1}, {"$top", 1}}))},
        {"no top", plist(Value(Value::Dictionary{{"$archiver", "platform.KeyedArchive"}, {"$version", 1}}))},
        {"unknown class", wrapped(Value::Dictionary{{"$class", "Nope"}, {"$fields", Value::Dictionary{}}})},
        {"bad fields",
         wrapped(Value::Dictionary{{"$class", "TestPerson"}, {"$fields", Value::Dictionary{{"name", 3}}}})},
        {"dictionary without class", wrapped(Value::Dictionary{{"a", 1}})},
        {"fields not a dictionary", wrapped(Value::Dictionary{{"$class", "NSDictionary"}, {"$fields", 1}})},
    };
    // The label is printed on failure, since the bytes themselves would not tell which case broke.
    for (const auto& [what, bytes] : cases) EXPECT_FALSE(KeyedArchive::unarchive(bytes)) << what;
    // Every single-byte corruption either decodes or is refused, without crashing.
    for (size_t i = 0; i < good.size(); ++i) {
        auto copy = good;
        // XOR with a non-zero mask changes the byte whatever its value was, so no round tests an
        // intact archive.
        copy[i] ^= 0xA5;
        (void)KeyedArchive::unarchive(copy);
    }
}
