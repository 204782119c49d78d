/*
 * Pins down the JSON text that the marshaller produces and the rules by which it reads JSON into
 * messages. Going out, a message becomes one line of text with its object keys in byte order.
 * Coming in, the kind of the field decides which JSON values it accepts, and read() returns false
 * on a mismatch. A failed read keeps what it has already stored, and a successful one adds to the
 * message as it stands, so most cases start from a fresh message.
 */
#include <gtest/gtest.h>

#include <climits>

#include <json/value.h>

#include "calder/JsonMarshaller.h"
#include "calder/JsonText.h"
#include "TestSupport.h"
#include "calder/Messages.h"

namespace calder {
namespace {

using test::read;
using test::write;

// Nonzero values print with at most 16 significant digits: plainly, without trailing zeros, from
// 0.0001 to below 1e16, and otherwise as an exponent with fifteen decimals, zeros included. Hence
// 1234567890123456 stays plain while 1e16 becomes 1.000000000000000e+16. The literal
// 9007199254740993 has no exact double and is already 9007199254740992 before it is formatted.
TEST(JsonNumbers, Goldens) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {5, "5"},
        {0.5, "0.5"},
        {30, "30"},
        {-30, "-30"},
        {1400000000000, "1400000000000"},
        {1e17, "1.000000000000000e+17"},
        {1e-10, "1.000000000000000e-10"},
        {1e16, "1.000000000000000e+16"},
        {1234567890123456, "1234567890123456"},
        {31.2304, "31.2304"},
        {0.1, "0.1"},
        {1e-5, "1.000000000000000e-05"},
        {0.0001, "0.0001"},
        {9007199254740993.0, "9007199254740992"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, formatJsonNumber(c.value)) << c.value;
    EXPECT_EQ("1.234567890123457e+16", formatJsonNumber(12345678901234567.0));
}

TEST(JsonWriter, TextKeyOrderAndLineEnd) {
    ActivateRequestMessage m;
    m.app_name = "拨号";
    m.app_version = "4107";
    m.activate_type = "a\"b\\c\n";
    // The explicit length keeps the NUL and the v in the string, so it is the writer that cuts the
    // text to u. Without the length the constructor itself would stop at the NUL.
    m.uuid = std::string("u\0v", 3);
    m.sys_app = true;
    EXPECT_EQ(
        "{\"activate_type\":\"a\\\"b\\\\c\\n\",\"app_name\":\"拨号\",\"app_version\":\"4107\","
        "\"sys_app\":true,\"uuid\":\"u\"}\n",
        write(m));

    // These three texts are written even when empty, while sys_app and uuid are left out at their
    // defaults.
    ActivateRequestMessage empty;
    EXPECT_EQ("{\"activate_type\":\"\",\"app_name\":\"\",\"app_version\":\"\"}\n", write(empty));

    // Two writes into one body leave two documents.
    std::string out;
    JsonMarshaller().marshal(empty, out);
    JsonMarshaller().marshal(MapClientIDResponseMessage(), out);
    EXPECT_EQ("{\"activate_type\":\"\",\"app_name\":\"\",\"app_version\":\"\"}\n{\"error_code\":0}\n", out);
}

TEST(JsonWriter, UnknownClassesWriteAnEmptyObject) {
    struct Stranger : MessageBase {
        std::string className() const override { return "StrangerMessage"; }
    };
    EXPECT_EQ("{}\n", write(MessageBase()));
    EXPECT_EQ("{}\n", write(Stranger()));
    Json::Value v;
    // The text {} can't tell an unknown class from a known one with nothing to write. The return
    // value can: false for the two unknown classes, true for LogoutRequestMessage.
    EXPECT_FALSE(JsonMarshaller::writeMessage(MessageBase(), v));
    EXPECT_FALSE(JsonMarshaller::writeMessage(Stranger(), v));
    EXPECT_TRUE(JsonMarshaller::writeMessage(LogoutRequestMessage(), v));
    EXPECT_EQ("{}\n", write(LogoutRequestMessage()));
    EXPECT_EQ("{}\n", write(YellowpageCaptchaRequestMessage()));
}

TEST(JsonWriter, OptionalScalarsAndReals) {
    LocationRequestMessage m;
    m.lac = std::make_unique<NullableNumberMessage>();
    m.lac->value = 5;
    m.latitude = std::make_unique<NullableDoubleMessage>();
    m.latitude->value = 0.5;
    EXPECT_EQ("{\"lac\":5,\"latitude\":0.5}\n", write(m));

    YellowpageSearchRequestMessage s;
    // A whole real loses its fraction when written: 30.0 comes out as 30, which the reader takes
    // for an integer and a real field refuses. 30.5 keeps its fraction and survives the round
    // trip.
    s.latitude = 30.0;
    EXPECT_EQ("{\"input\":\"\",\"latitude\":30}\n", write(s));
    YellowpageSearchRequestMessage back;
    EXPECT_FALSE(read(write(s), back));
    s.latitude = 30.5;
    YellowpageSearchRequestMessage again;
    EXPECT_TRUE(read(write(s), again));
    EXPECT_EQ(30.5, again.latitude);
}

// Each case reads one document into a fresh message and checks the result.
struct ReadCase {
    const char* name;
    const char* json;
    bool ok;
};

TEST(JsonReader, KindRules) {
    const ReadCase integerCases[] = {
        {"integer", "{\"balance\":120}", true},
        {"negative", "{\"balance\":-7}", true},
        {"realTruncates", "{\"balance\":2.9}", true},
        {"true", "{\"balance\":true}", true},
        {"string", "{\"balance\":\"120\"}", false},
        {"object", "{\"balance\":{}}", false},
        {"null", "{\"balance\":null}", true},
        {"huge", "{\"balance\":1e300}", true},
        {"arrayTakesLast", "{\"balance\":[1,2]}", true},
    };
    // Expected values, matched to integerCases by position, so both arrays must keep the same
    // order and length. 2.9 is cut to 2, true counts as 1, 1e300 is clamped to the largest long
    // long, and the refused string and object leave the default 0.
    const long long integerValues[] = {120, -7, 2, 1, 0, 0, 0, LLONG_MAX, 2};
    for (std::size_t i = 0; i < std::size(integerCases); ++i) {
        VoipC2CAccountMessage m;
        EXPECT_EQ(integerCases[i].ok, read(integerCases[i].json, m)) << integerCases[i].name;
        EXPECT_EQ(integerValues[i], m.balance) << integerCases[i].name;
    }

    // A real field refuses a whole number within the 32-bit range, so 30 and 2147483647 fail.
    // Writing it with a fraction or exponent makes it acceptable (30.0, 3e1), and so does leaving
    // the range by one, as 2147483648 and -2147483649 do.
    const ReadCase realCases[] = {
        {"fraction", "{\"score\":30.5}", true},
        {"fractionZero", "{\"score\":30.0}", true},
        {"exponent", "{\"score\":3e1}", true},
        {"int32", "{\"score\":30}", false},
        {"int32Max", "{\"score\":2147483647}", false},
        {"int32Min", "{\"score\":-2147483648}", false},
        {"beyondInt32", "{\"score\":2147483648}", true},
        {"belowInt32", "{\"score\":-2147483649}", true},
        {"beyondInt64", "{\"score\":18446744073709551615}", true},
        {"bool", "{\"score\":true}", false},
        {"string", "{\"score\":\"1.5\"}", false},
    };
    for (const ReadCase& c : realCases) {
        YellowpageSearchExternalShopInfoMessage m;
        EXPECT_EQ(c.ok, read(c.json, m)) << c.name;
    }
    YellowpageSearchExternalShopInfoMessage beyond;
    ASSERT_TRUE(read("{\"score\":2147483648}", beyond));
    EXPECT_EQ(2147483648.0, beyond.score);

    // A flag refuses the number 1, although an integer field accepts true. Text behind a complete
    // document is ignored, but an unfinished document fails. A bare number or an array at the top
    // counts as a successful read even though this class has no field for it.
    const ReadCase otherCases[] = {
        {"flagBool", "{\"new_user\":true}", true},
        {"flagNumber", "{\"new_user\":1}", false},
        {"textNumber", "{\"total_bonus\":5,\"new_user\":\"x\"}", false},
        {"unknownKey", "{\"whatever\":[1,{\"a\":2}]}", true},
        {"comments", "/* c */ {\"total_bonus\":5} // end", true},
        {"trailingText", "{\"total_bonus\":5} garbage", true},
        {"syntax", "{\"total_bonus\":5", false},
        {"empty", "", false},
        {"notJson", "total_bonus=5", false},
        {"scalarTop", "5", true},
        {"arrayTop", "[{\"total_bonus\":5}]", true},
    };
    for (const ReadCase& c : otherCases) {
        FlowAccountMessage m;
        EXPECT_EQ(c.ok, read(c.json, m)) << c.name;
    }
}

TEST(JsonReader, ValuesReadAndFailuresKeepEarlierFields) {
    FlowAccountMessage m;
    ASSERT_TRUE(read("{\"total_bonus\":true,\"new_user\":true}", m));
    EXPECT_EQ(1, m.total_bonus);
    EXPECT_TRUE(m.new_user);

    // Keys are read in byte order: "new_user" before "total_bonus".
    FlowAccountMessage partial;
    EXPECT_FALSE(read("{\"new_user\":true,\"total_bonus\":\"5\"}", partial));
    EXPECT_TRUE(partial.new_user);
    EXPECT_EQ(0, partial.total_bonus);

    // A duplicated key keeps its last value; text after a NUL byte is not read.
    FlowAccountMessage dup;
    ASSERT_TRUE(read("{\"total_bonus\":1,\"total_bonus\":2}", dup));
    EXPECT_EQ(2, dup.total_bonus);
    FlowAccountMessage nul;
    // Length 19 is made of 17 characters of JSON, the NUL and one brace; without it the string
    // would end at the NUL.
    EXPECT_TRUE(read(std::string("{\"total_bonus\":3}\0{", 19), nul));
    EXPECT_EQ(3, nul.total_bonus);
}

TEST(JsonReader, NestedAndLists) {
    // A single object where a list is expected gives one element.
    YellowpageInfoResponseMessage one;
    ASSERT_TRUE(read("{\"error_code\":0,\"res\":{\"phone\":\"10086\"}}", one));
    ASSERT_EQ(1u, one.res.size());
    EXPECT_EQ("10086", one.res[0]->phone);

    YellowpageInfoResponseMessage two;
    ASSERT_TRUE(read("{\"res\":[{\"phone\":\"1\"},{\"phone\":\"2\"}]}", two));
    ASSERT_EQ(2u, two.res.size());
    EXPECT_EQ("2", two.res[1]->phone);

    // An integer coordinate in a slot fails; what was read before stays.
    YellowpageInfoResponseMessage bad;
    // The second element is dropped as a whole: its phone comes before slots in byte order and is
    // acceptable by itself, yet the element never reaches the list.
    EXPECT_FALSE(read("{\"res\":[{\"phone\":\"1\"},{\"phone\":\"2\",\"slots\":{\"loc\":{\"latitude\":30}}}]}", bad));
    ASSERT_EQ(1u, bad.res.size());
    EXPECT_EQ("1", bad.res[0]->phone);

    // Unmarshal reads into the message as it is: lists grow.
    ASSERT_TRUE(read("{\"res\":{\"phone\":\"3\"}}", two));
    EXPECT_EQ(3u, two.res.size());

    // A nested field given an array is set from the last element.
    CallItemMessage item;
    ASSERT_TRUE(read("{\"loc\":[{\"latitude\":1.5},{\"latitude\":2.5}]}", item));
    ASSERT_TRUE(item.loc);
    EXPECT_EQ(2.5, item.loc->latitude);

    // Null members leave fields absent; null list elements give default elements.
    CellInfoMessage cell;
    // null and 0 stay distinct: lac is absent while cid is present with value 0, and writing the
    // message back preserves the difference.
    ASSERT_TRUE(read("{\"lac\":null,\"cid\":0}", cell));
    EXPECT_FALSE(cell.lac);
    ASSERT_TRUE(cell.cid);
    EXPECT_EQ(0, cell.cid->value);
    EXPECT_EQ("{\"cid\":0}\n", write(cell));

    CommercialAdResponseMessage ads;
    ASSERT_TRUE(read("{\"ads\":[null,{\"ad_id\":\"x\"}]}", ads));
    ASSERT_EQ(2u, ads.ads.size());
    EXPECT_EQ("", ads.ads[0]->ad_id);
    // Unlike a list of messages, a list of texts has no default element for null and refuses it.
    ContactItemMessage contact;
    EXPECT_FALSE(read("{\"phone\":[\"1\",null]}", contact));

    // A scalar given to a nested message sets it with defaults.
    FlowAccountResponseMessage scalar;
    ASSERT_TRUE(read("{\"result\":7}", scalar));
    ASSERT_TRUE(scalar.result);
    EXPECT_EQ(0, scalar.result->total_bonus);

    // Optional scalars take the kinds of their wrappers.
    LocationRequestMessage loc;
    EXPECT_FALSE(read("{\"latitude\":30}", loc));
    EXPECT_TRUE(read("{\"latitude\":30.25,\"lac\":true}", loc));
    EXPECT_EQ(30.25, loc.latitude->value);
    EXPECT_EQ(1, loc.lac->value);
    YellowpageInfoRequestMessage guess;
    // The refused number must not leave a wrapper behind, or guess would look as if it had been
    // given.
    EXPECT_FALSE(read("{\"guess\":1}", guess));
    EXPECT_FALSE(guess.guess);
}

TEST(JsonReader, TopLevelShapes) {
    // A top-level array fills a root list and is ignored by other classes.
    ContactRequestMessage contacts;
    ASSERT_TRUE(read("[{\"name\":\"a\",\"phone\":[\"1\",\"2\"]},{\"name\":\"b\"}]", contacts));
    ASSERT_EQ(2u, contacts.items.size());
    EXPECT_EQ((TextList{"1", "2"}), contacts.items[0]->phone);
    FlowAccountMessage flow;
    EXPECT_TRUE(read("[{\"total_bonus\":5}]", flow));
    EXPECT_EQ(0, flow.total_bonus);

    // An empty object reads into any class; anything else fails for unknown classes.
    struct Stranger : MessageBase {
        std::string className() const override { return "StrangerMessage"; }
    } stranger;
    EXPECT_TRUE(read("{}", stranger));
    EXPECT_FALSE(read("{\"a\":1}", stranger));
    MessageBase base;
    EXPECT_TRUE(read("{}", base));
    EXPECT_FALSE(read("5", base));
    // A known class without fields differs from an unknown one: it skips keys it has no field for.
    LogoutRequestMessage logout;
    EXPECT_TRUE(read("{\"anything\":[1,2]}", logout));
}

}  // namespace
}  // namespace calder
