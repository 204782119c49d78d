/*
 * Pins down which texts parse, which kind each number becomes, the exact text written and which
 * values are refused. Failure in either direction comes back as an empty result, not as an
 * exception. The last test joins both halves by parsing what was just written.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Json.h"

using platform::Json;
using platform::Value;

TEST(Json, ParsesEveryKind) {
    auto v = Json::parse(
        R"({"n":30,"r":0.5,"neg":-7,"t":true,"z":null,"s":"a\/b\u4e2d","l":[1,[2]],"u":18446744073709551615})");
    ASSERT_TRUE(v);
    EXPECT_TRUE((*v)["n"].isInteger());
    EXPECT_EQ(Value(30), (*v)["n"]);
    EXPECT_TRUE((*v)["r"].isReal());
    EXPECT_EQ(Value(-7), (*v)["neg"]);
    EXPECT_TRUE((*v)["t"].isBool());
    EXPECT_TRUE((*v).contains("z"));
    EXPECT_TRUE((*v)["z"].isNull());
    EXPECT_EQ(Value("a/b中"), (*v)["s"]);
    EXPECT_EQ(Value(2), (*v)["l"].at(1).at(0));
    // 18446744073709551615 is 2^64-1, beyond a signed 64-bit integer, so it is read as a real
    // instead of being refused or wrapping to -1.
    EXPECT_TRUE((*v)["u"].isReal());
}

TEST(Json, RefusesWhatIsNotOneValue) {
    std::string error;
    for (const char* bad : {"", "{", "[1,]", "{\"a\":1} x", "// c\n1", "'a'", "[1] [2]"}) {
        EXPECT_FALSE(Json::parse(bad, &error)) << bad;
    }
    EXPECT_FALSE(error.empty());
    // 100000 open brackets would exhaust the stack of a parser that recursed without a depth
    // limit; here it must return a refusal.
    EXPECT_FALSE(Json::parse(std::string(100000, '[')));
}

TEST(Json, WritesCompactSortedText) {
    Value v(Value::Dictionary{{"b", Value::Array{30, 0.5, 1e17, 1e-10, -0.0}}, {"a", "x/y\"\n中\x01"}, {"c", Value()}});
    // Keys come out sorted although "b" was given first, slashes and control characters are
    // escaped, 中 stays as UTF-8, and -0.0 keeps its sign.
    EXPECT_EQ(R"({"a":"x\/y\"\n中\u0001","b":[30,0.5,1e+17,1e-10,-0],"c":null})", *Json::write(v));
    EXPECT_EQ(R"("a/b")", *Json::write(Value("a/b"), {.escapeSlash = false}));
    EXPECT_EQ("{\n  \"k\" : [\n    1\n  ]\n}",
              *Json::write(Value(Value::Dictionary{{"k", Value::Array{1}}}), {.pretty = true}));
    EXPECT_EQ("[]", *Json::write(Value(Value::Array{})));
}

TEST(Json, RefusesValuesWithoutJsonForm) {
    EXPECT_FALSE(Json::write(Value::data("a", 1)));
    EXPECT_FALSE(Json::write(Value(Value::Array{Value::date(1)})));
    // JSON has no notation for NaN.
    EXPECT_FALSE(Json::write(Value(std::nan(""))));
}

TEST(Json, RoundTrips) {
    Value v(Value::Dictionary{{"x", Value::Array{1, 2.25, "s", false, Value(), Value::Dictionary{}}}});
    EXPECT_EQ(v, *Json::parse(*Json::write(v)));
}
