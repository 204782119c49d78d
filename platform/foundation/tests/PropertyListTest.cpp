#include <gtest/gtest.h>

#include "platform/foundation/testing/TempDevice.h"
#include "platform/foundation/PropertyList.h"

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
