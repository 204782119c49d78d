/*
 * Fixes the exact text that values and request messages take in a URL query, and what the URL and
 * XML marshallers refuse. The value tests cover escaping and number formats, which the longer
 * query cases then show in place. Each query case builds a message, marshals it through query()
 * and compares the whole string, so the order of the keys and the choice of which unset fields
 * appear are part of the expectation.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"
#include "calder/Messages.h"
#include "calder/UrlMarshaller.h"
#include "calder/ValueText.h"
#include "calder/XmlMarshaller.h"

namespace calder {
namespace {

// Escaping works on bytes and spares only ASCII letters and digits in these cases; even '-', '_',
// '.' and '~', which URLs may carry as they are, become %2D, %5F, %2E and %7E.
TEST(ValueText, Forms) {
    EXPECT_EQ("a%20b", percentEncode("a b"));
    EXPECT_EQ("a%2Db%5Fc%2Ed%7Ee", percentEncode("a-b_c.d~e"));
    EXPECT_EQ("%E4%B8%AD", percentEncode("\xE4\xB8\xAD"));
    EXPECT_EQ("AZaz09%2B%2F", percentEncode("AZaz09+/"));
    EXPECT_EQ("", percentEncode(""));
    // The explicit length of 2 keeps the leading NUL byte, at which a plain literal would end.
    EXPECT_EQ("%00%FF", percentEncode(std::string("\0\xff", 2)));
    EXPECT_EQ("-1", int64ToString(-1));
    EXPECT_EQ("-9223372036854775808", int64ToString(LLONG_MIN));
    // A negative number is read as its 64-bit two's complement pattern: -1 gives 2^64 - 1, and
    // LLONG_MIN gives 2^63.
    EXPECT_EQ("18446744073709551615", uint64ToString(-1));
    EXPECT_EQ("9223372036854775808", uint64ToString(LLONG_MIN));
    EXPECT_EQ("31.230400", doubleToString(31.2304));
    EXPECT_EQ("-0.500000", doubleToString(-0.5));
    EXPECT_EQ("0.000000", doubleToString(0));
    EXPECT_EQ("100000000000000000000.000000", doubleToString(1e20));
    // The largest double has 309 digits before the point; the point and six decimals add 7, so the
    // text has 316 characters and no short fixed buffer would hold it.
    EXPECT_EQ(309u + 7u, doubleToString(1.7976931348623157e308).size());
    EXPECT_EQ("true", boolToString(true));
    EXPECT_EQ("false", boolToString(false));
}

// Returns the marshalled text and, where the caller passes ok, also whether the marshaller
// accepted the message.
std::string query(const MessageBase& message, bool* ok = nullptr) {
    std::string out;
    const bool result = UrlMarshaller().marshal(message, out);
    if (ok) *ok = result;
    return out;
}

// Wraps a plain number for the optional fields, where a null pointer means the field is unset.
template <class T>
std::unique_ptr<NullableNumberMessage> number(T v) {
    auto n = std::make_unique<NullableNumberMessage>();
    n->value = v;
    return n;
}

struct QueryCase {
    const char* name;
    std::function<std::unique_ptr<MessageBase>()> make;
    const char* query;
};

using test::build;

// What a default YellowpageInfoRequestMessage writes: these four flags appear even when false,
// while its unset optional fields leave no key behind.
const char* const kFlags = "?survey=false&need_slots=false&need_promotion=false&need_advertisement=false";

// Each expected string is complete, so a new, missing or moved key fails its case.
TEST(UrlMarshaller, Goldens) {
    const QueryCase cases[] = {
        {"infoEmpty", [] { return build<YellowpageInfoRequestMessage>(); }, kFlags},
        {"infoOnePhone",
         [] {
             return build<YellowpageInfoRequestMessage>([](YellowpageInfoRequestMessage& m) {
                 // The empty entry is dropped, so the query carries one phone key and not an empty
                 // one besides.
                 m.phone = {"", "13800138000"};
             });
         },
         "?survey=false&need_slots=false&need_promotion=false&need_advertisement=false&phone=13800138000"},
        {"infoTwoPhones",
         [] {
             return build<YellowpageInfoRequestMessage>([](YellowpageInfoRequestMessage& m) {
                 // A list repeats its key once for each element, in list order.
                 m.phone = {"10086", "10010"};
                 m.survey = true;
             });
         },
         "?survey=true&need_slots=false&need_promotion=false&need_advertisement=false&phone=10086&phone=10010"},
        {"infoCellLocAndOptionals",
         [] {
             return build<YellowpageInfoRequestMessage>([](YellowpageInfoRequestMessage& m) {
                 m.cell = std::make_unique<CellInfoMessage>();
                 // The fields of cell and loc are written flat, with no key for the object that
                 // holds them. This lac comes out unsigned, so -1 becomes 18446744073709551615.
                 m.cell->lac = number(-1);
                 m.cell->base_id = number(7);
                 m.loc = std::make_unique<LocationMessage>();
                 m.loc->latitude = 31.2304;
                 m.loc->longitude = -0.5;
                 // The wrapper exists but its value is left unset: that writes guess=false,
                 // whereas a null pointer writes no guess key at all.
                 m.guess = std::make_unique<NullableBooleanMessage>();
                 m.roaming = std::make_unique<NullableBooleanMessage>();
                 m.roaming->value = true;
                 m.network_mnc = "46000";
             });
         },
         "?survey=false&need_slots=false&need_promotion=false&need_advertisement=false&guess=false"
         "&network_mnc=46000&lac=18446744073709551615&base_id=7&roaming=true&latitude=31.230400"
         "&longitude=-0.500000"},
        {"info2Empty", [] { return build<YellowpageInfo2RequestMessage>(); },
         "?other_phone=&type=&call_type=&contact=false&date=0&duration=0&ring_time=0&ending_call=0"},
        {"info2Texts",
         [] {
             return build<YellowpageInfo2RequestMessage>([](YellowpageInfo2RequestMessage& m) {
                 m.other_phone = "a b";
                 // this_phone and sim_mnc appear only once they are set; other_phone, type and
                 // call_type are written even when empty, as the case before shows.
                 m.this_phone = "\xE4\xB8\xAD";
                 m.sim_mnc = "46001";
                 m.contact = true;
                 m.date = 1400000000000;
             });
         },
         "?other_phone=a%20b&this_phone=%E4%B8%AD&type=&call_type=&sim_mnc=46001&contact=true"
         "&date=1400000000000&duration=0&ring_time=0&ending_call=0"},
        {"locationEmpty", [] { return build<LocationRequestMessage>(); }, ""},
        {"locationSigned",
         [] {
             return build<LocationRequestMessage>([](LocationRequestMessage& m) {
                 m.ip = "10.0.0.1";
                 // In this message lac keeps its sign and is written as -1, unlike the lac of the
                 // yellow page requests.
                 m.lac = number(-1);
                 // As with guess above, a wrapper without a value writes the default, here
                 // 0.000000.
                 m.latitude = std::make_unique<NullableDoubleMessage>();
             });
         },
         "?ip=10%2E0%2E0%2E1&latitude=0.000000&lac=-1"},
        {"c2cAccount", [] { return build<VoipC2CAccountRequestMessage>(); }, "?_channel_code=&_new_account=0"},
        {"mapClient", [] { return build<MapClientIDRequestMessage>(); }, "?clientid="},
        {"search",
         [] {
             return build<YellowpageSearchRequestMessage>([](YellowpageSearchRequestMessage& m) {
                 m.input = "pizza";
                 // This lac is unsigned as well, though it is a plain number here and not a
                 // wrapper.
                 m.lac = -1;
                 m.count = 20;
             });
         },
         "?input=pizza&latitude=0.000000&longitude=0.000000&city=&count=20&ref=&lac=18446744073709551615"
         "&cid=0&captcha_id=&captcha=&client_version=&zip_version=&api_level="},
        {"taskBonus",
         [] {
             return build<TaskBonusRequestMessage>([](TaskBonusRequestMessage& m) {
                 m._event_id = 3;
                 m._type = 1;
             });
         },
         "?_event_id=3&_type=1"},
        {"commercialAd",
         [] {
             return build<CommercialAdRequestMessage>([](CommercialAdRequestMessage& m) {
                 // These coordinates are written as whole numbers, without the six decimals of the
                 // other messages.
                 m.longtitude = 121;
                 m.latitude = -31;
                 // The expected escapes are the UTF-8 bytes of this literal: E4 B8 8A and E6 B5
                 // B7.
                 m.city = "上海";
             });
         },
         "?ch=&v=&prt=0&at=&tu=&adn=0&adclass=&nt=&rt=&w=0&h=0&city=%E4%B8%8A%E6%B5%B7&addr="
         "&longtitude=121&latitude=-31&other_phone=&call_type="},
    };
    for (const QueryCase& c : cases) {
        // Starts as false, so the check below passes only if the marshaller reported success.
        bool ok = false;
        EXPECT_EQ(c.query, query(*c.make(), &ok)) << c.name;
        EXPECT_TRUE(ok) << c.name;
    }
}

// A message class that the marshaller doesn't know is refused and the output string keeps its
// former text; an unknown key of a known class is refused without writing anything.
TEST(UrlMarshaller, UnknownClassesAndReading) {
    std::string out = "kept";
    EXPECT_FALSE(UrlMarshaller().marshal(FlowAccountRequestMessage(), out));
    EXPECT_EQ("kept", out);
    std::vector<std::string> keys;
    EXPECT_FALSE(UrlMarshaller::queryKeys(FlowAccountRequestMessage(), keys));
    EXPECT_TRUE(UrlMarshaller::queryKeys(TaskBonusRequestMessage(), keys));
    EXPECT_EQ((std::vector<std::string>{"_event_id", "_type"}), keys);
    std::string pair;
    EXPECT_FALSE(UrlMarshaller::writeQueryField(TaskBonusRequestMessage(), "nope", pair));
    EXPECT_TRUE(pair.empty());

    TaskBonusRequestMessage message;
    // The URL form is write-only: even a query that this class could have produced is refused, and
    // the message keeps its defaults.
    EXPECT_FALSE(UrlMarshaller().unmarshal("?_event_id=3", message));
    EXPECT_EQ(0, message._event_id);
}

// The XML marshaller refuses both directions. Well-formed, cut-off, empty and plain text all give
// false and leave the message as it was.
TEST(XmlMarshaller, ReadsNothing) {
    XmlMarshaller xml;
    for (const char* text : {"<root><a>1</a></root>", "<root><a>", "", "plain"}) {
        LocationResponseMessage message;
        EXPECT_FALSE(xml.unmarshal(text, message)) << text;
        EXPECT_EQ("", message.country_code);
    }
    std::string out;
    EXPECT_FALSE(xml.marshal(LocationResponseMessage(), out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace calder
