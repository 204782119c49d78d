#include <gtest/gtest.h>

#include "platform/foundation/testing/TempDevice.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/testing/FileFaults.h"

#include <algorithm>
#include <cerrno>

using platform::PropertyList;
using platform::Value;

namespace {
Value sample() {
    return Value(Value::Dictionary{
        {"bool", true},
        {"negative", -42},
        {"big", int64_t{1} << 40},
        {"real", 2.5},
        {"text", "中文 & <xml>"},
        {"data", Value::data("\0\x01\x02", 3)},
        {"date", Value::date(1700000000)},
        {"list", Value::Array{1, "two", Value::Array{}, Value::Dictionary{}}},
    });
}
}  // namespace

class PropertyListTest : public TempDeviceTest {};

TEST_F(PropertyListTest, RoundTripsEveryKindInBothFormats) {
    for (auto format : {PropertyList::Format::Xml, PropertyList::Format::Binary}) {
        auto bytes = PropertyList::toBytes(sample(), format);
        ASSERT_TRUE(bytes);
        auto back = PropertyList::fromBytes(*bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(sample(), *back) << back->description();
        EXPECT_TRUE((*back)["bool"].isBool());
        EXPECT_TRUE((*back)["real"].isReal());
    }
    // Binary dates keep fractions of a second.
    auto bin = PropertyList::toBytes(Value::date(1700000000.25), PropertyList::Format::Binary);
    EXPECT_DOUBLE_EQ(PropertyList::fromBytes(*bin)->dateValue(), 1700000000.25);
}

// The file format holds dates from 1933 to 2069: a "distant past" marker (year 1) or a
// far-future one is written as the nearest date it can hold, never failing the file.
TEST_F(PropertyListTest, DatesBeyondTheFormatsRangeAreKeptAsItsEdges) {
    const double distantPast = -62135769600.0, farFuture = 4102444800.0;  // 0001, 2100
    for (auto format : {PropertyList::Format::Xml, PropertyList::Format::Binary}) {
        auto bytes = PropertyList::toBytes(
            Value(Value::Dictionary{{"past", Value::date(distantPast)}, {"future", Value::date(farFuture)}}), format);
        ASSERT_TRUE(bytes);
        auto back = PropertyList::fromBytes(*bytes);
        ASSERT_TRUE(back);
        const auto& d = back->dictionaryValue();
        EXPECT_LT(d.at("past").dateValue(), -1136073600.0);   // before 1934
        EXPECT_GT(d.at("future").dateValue(), 3124137600.0);  // after 2068
    }
}

TEST_F(PropertyListTest, NullAndRecordsCannotBeWritten) {
    EXPECT_FALSE(PropertyList::toBytes(Value(), PropertyList::Format::Xml));
    EXPECT_FALSE(PropertyList::toBytes(Value(Value::Array{1, Value()}), PropertyList::Format::Binary));
    EXPECT_FALSE(PropertyList::writeFile(home_ + "/x.plist", Value(Value::Dictionary{{"a", Value()}})));
    EXPECT_FALSE(platform::Files::exists(home_ + "/x.plist"));
}

TEST_F(PropertyListTest, DamagedInputReadsAsNothing) {
    auto bin = *PropertyList::toBytes(sample(), PropertyList::Format::Binary);
    std::vector<Value::Bytes> cases = {
        {},
        Value::Bytes(bin.begin(), bin.begin() + bin.size() / 2),
        {'b', 'p', 'l', 'i', 's', 't', '0', '0'},
        {'<', '?', 'x', 'm', 'l'},
        {'h', 'e', 'l', 'l', 'o'},
    };
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_FALSE(PropertyList::fromBytes(cases[i])) << i;
    EXPECT_FALSE(PropertyList::readFile(home_ + "/missing.plist"));
}

TEST_F(PropertyListTest, FileWriteIsAtomicAndReadable) {
    std::string path = home_ + "/sub/settings.plist";
    ASSERT_TRUE(PropertyList::writeFile(path, sample()));
    ASSERT_TRUE(PropertyList::writeFile(path, Value(Value::Dictionary{{"v", 2}})));
    EXPECT_EQ(Value(Value::Dictionary{{"v", 2}}), *PropertyList::readFile(path));
    // No temporary files are left beside it.
    EXPECT_EQ(platform::Files::listDirectory(home_ + "/sub"), std::vector<std::string>{"settings.plist"});
}

namespace {
// A settings store: many values of every kind, one nested dictionary and one list.
Value store() {
    Value::Dictionary d;
    for (int i = 0; i < 60; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 5) {
        case 0: d["text_" + n] = "值 " + n + " & <" + n + ">"; break;
        case 1: d["number_" + n] = i * 1000003; break;
        case 2: d["flag_" + n] = i % 2 == 0; break;
        case 3: d["real_" + n] = i + 0.5; break;
        case 4: d["date_" + n] = Value::date(1700000000 + i); break;
        }
    }
    d["nested"] = Value::Dictionary{{"inner_a", 1}, {"inner_b", "b"}, {"inner_c", Value::Array{1, 2}}};
    d["list"] = Value::Array{"x", "y", "z"};
    return Value(std::move(d));
}

Value::Bytes damaged(Value::Bytes bytes, size_t from, size_t to) {
    std::fill(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to), 0);
    return bytes;
}
}  // namespace

// A damaged store gives back every whole entry it still holds, each with its own whole
// value: none made up, none cut short, none moved from a nested dictionary to the top.
TEST_F(PropertyListTest, SalvageKeepsEveryWholeEntryOfADamagedList) {
    const Value whole = store();
    const auto xml = *PropertyList::toBytes(whole, PropertyList::Format::Xml);
    const auto bin = *PropertyList::toBytes(whole, PropertyList::Format::Binary);
    // Where the nested dictionary's first key starts in the XML: zeroing from before its
    // opening to inside it leaves its later keys after a lost opening.
    const std::string text(xml.begin(), xml.end());
    const size_t inner = text.find("<key>inner_a</key>");
    ASSERT_NE(std::string::npos, inner);
    const struct {
        const char* what;
        Value::Bytes bytes;
        size_t atLeast;  // entries that must come back
    } cases[] = {
        {"xml, middle third zeroed", damaged(xml, xml.size() / 3, xml.size() * 2 / 3), 38},
        {"xml, cut in half", Value::Bytes(xml.begin(), xml.begin() + long(xml.size() / 2)), 28},
        {"xml, nested opening zeroed", damaged(xml, inner - 40, inner + 4), 60},
        {"binary, middle third zeroed", damaged(bin, bin.size() / 3, bin.size() * 2 / 3), 30},
        {"binary, one value's bytes zeroed", damaged(bin, bin.size() / 2, bin.size() / 2 + 3), 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(PropertyList::fromBytes(c.bytes));
        const auto salvaged = PropertyList::salvage(c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(salvaged && salvaged->isDictionary());
        EXPECT_GE(salvaged->size(), c.atLeast);
        for (const auto& [key, value] : salvaged->dictionaryValue()) {
            EXPECT_FALSE(key.starts_with("inner_")) << key;
            EXPECT_EQ(whole[key], value) << key;
        }
    }
    // A sound list reads whole; nothing comes of bytes with no top left.
    EXPECT_EQ(whole, PropertyList::salvage(bin.data(), bin.size()));
    EXPECT_FALSE(PropertyList::salvage(bin.data(), 40));
    EXPECT_FALSE(PropertyList::salvage("hello", 5));
}

// A damaged store is kept aside byte for byte and what it holds is read; on a full disk
// or in a read-only folder, where it cannot be kept, it is never replaced either.
TEST_F(PropertyListTest, ADamagedStoreIsKeptAsideBeforeItIsReplaced) {
    const std::string folder = home_ + "/stores", path = folder + "/settings.plist";
    const auto bin = *PropertyList::toBytes(store(), PropertyList::Format::Binary);
    const auto bytes = damaged(bin, bin.size() / 3, bin.size() / 2);
    for (const int error : {0, ENOSPC, EROFS}) {
        SCOPED_TRACE(error);
        platform::Files::remove(folder);
        ASSERT_TRUE(platform::Files::writeFileAtomically(path, bytes));
        if (error) platform::FileFaults::failWritesBelow(folder, error);
        const auto read = PropertyList::readStore(path);
        EXPECT_TRUE(read.damaged);
        EXPECT_EQ(error == 0, read.keptAside);
        EXPECT_EQ(PropertyList::salvage(bytes.data(), bytes.size()), read.value);
        EXPECT_EQ(error == 0, PropertyList::writeStore(path, *read.value, PropertyList::Format::Binary));
        platform::FileFaults::clear();
        EXPECT_EQ(bytes, platform::Files::readFile(error ? path : path + ".damaged"));
        if (error == 0) EXPECT_EQ(read.value, PropertyList::readFile(path));
        // Once there is room again, the next save keeps the damaged file first.
        if (error) {
            ASSERT_TRUE(PropertyList::writeStore(path, *read.value, PropertyList::Format::Binary));
            EXPECT_EQ(bytes, platform::Files::readFile(path + ".damaged"));
        }
    }
    EXPECT_FALSE(PropertyList::readStore(folder + "/missing.plist").value);
}
