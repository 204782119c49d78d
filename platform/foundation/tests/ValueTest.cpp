/*
 * Pins down how the value type compares, converts and describes itself. Numbers and booleans
 * compare as one family, while strings and null stay apart from them. Asking a value for a kind it
 * doesn't hold is no error: the accessors tried here give zero, something empty or null.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Value.h"

using platform::Value;

namespace {
// A minimal record; its class name and encoded fields are what make two separately allocated
// points equal.
struct Point : platform::Record {
    int x = 0, y = 0;
    Point(int x_, int y_) : x(x_), y(y_) {}
    std::string className() const override { return "Point"; }
    Value::Dictionary encodeFields() const override { return {{"x", x}, {"y", y}}; }
};
}  // namespace

TEST(Value, NumbersCompareAcrossKinds) {
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_EQ(Value(true), Value(1));
    EXPECT_EQ(Value(false), Value(0.0));
    EXPECT_NE(Value(1), Value(1.5));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_NE(Value(), Value(0));
    // Elements compare pairwise by the same rule: 1 with 1.0, and 2.0 with the int 2 the
    // conditional gives.
    EXPECT_EQ(Value(Value::Array{1, 2.0}), Value(Value::Array{1.0, true ? 2 : 0}));
}

TEST(Value, NumberConversions) {
    // Fractions are cut toward zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(2, Value(2.9).intValue());
    EXPECT_EQ(-2, Value(-2.9).integerValue());
    EXPECT_EQ(1, Value(true).intValue());
    EXPECT_DOUBLE_EQ(Value(3).doubleValue(), 3.0);
    EXPECT_TRUE(Value(0.5).boolValue());
    // A number beyond the range is held at the largest 64-bit value.
    EXPECT_EQ(INT64_MAX, Value(1e300).integerValue());
    EXPECT_EQ(0, Value("12").intValue());  // strings are not numbers
}

TEST(Value, StringBoolValueFollowsThePlatformText) {
    // The 7 makes "  +007" true despite the blanks, sign and zeros before it, whereas "000" has no
    // such digit.
    for (const char* yes : {"YES", "y", "true", "T", "1", "  +007", "9x"}) EXPECT_TRUE(Value(yes).boolValue()) << yes;
    for (const char* no : {"", "NO", "false", "0", "000", "-", "abc"}) EXPECT_FALSE(Value(no).boolValue()) << no;
}

TEST(Value, AccessorsOfOtherKindsGiveEmptyThings) {
    Value v(5);
    EXPECT_EQ("", v.stringValue());
    EXPECT_TRUE(v.arrayValue().empty());
    EXPECT_TRUE(v["x"].isNull());
    EXPECT_TRUE(v.at(3).isNull());
    EXPECT_EQ(nullptr, v.recordValue());
    Value d(Value::Dictionary{{"a", Value::Array{1, "x"}}});
    EXPECT_EQ(Value("x"), d["a"].at(1));
    EXPECT_TRUE(d.contains("a"));
    d.mutableDictionary()["b"] = Value::date(10);
    EXPECT_DOUBLE_EQ(d["b"].dateValue(), 10);
    EXPECT_EQ(2u, d.size());
}

TEST(Value, RecordsCompareByClassAndFields) {
    Value a(std::make_shared<Point>(1, 2));
    EXPECT_TRUE(a.isRecord());
    EXPECT_EQ(Value(std::make_shared<Point>(1, 2)), a);
    EXPECT_NE(a, Value(std::make_shared<Point>(2, 1)));
    EXPECT_EQ(2, a.recordAs<Point>()->y);
    // A null record pointer becomes a null value, not a record with nothing in it.
    EXPECT_TRUE(Value(std::shared_ptr<platform::Record>()).isNull());
}

TEST(Value, Description) {
    Value v(Value::Dictionary{{"a", Value::Array{1, 2.5, "x"}}, {"d", Value::data("\x01\xff", 2)}});
    EXPECT_EQ("{\"a\" = (1, 2.5, \"x\"); \"d\" = <01ff>}", v.description());
}
