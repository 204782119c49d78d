// The advertisement messages on the wire and their datagram frame.
#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>

#include <cstring>

#include "app/calling/CommercialFrame.h"

using commercial::udp_request_t;
using commercial::udp_response_t;

namespace {

// Hand-made wire pieces, so that the expected bytes do not come from the code under test.
std::string varint(uint64_t n) {
    std::string out;
    // The body runs before the test, so zero still gives one byte.
    do {
        unsigned char b = n & 0x7F;
        n >>= 7;
        // The lowest seven bits go first, and the high bit is set while more bytes follow: 300
        // becomes AC 02.
        out.push_back(static_cast<char>(n ? b | 0x80 : b));
    } while (n);
    return out;
}
// The wire type takes the low three bits: key(1, 2) is the single byte 0A, while fields from 16 up
// need two bytes, so key(16, 5) is 85 01.
std::string key(int field, int wireType) { return varint(static_cast<uint64_t>(field) << 3 | wireType); }
std::string num(int field, uint64_t value) { return key(field, 0) + varint(value); }
// The length counts bytes, not characters: "北京" counts as six in UTF-8.
std::string text(int field, const std::string& value) { return key(field, 2) + varint(value.size()) + value; }
std::string fixed32(int field, float value) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);  // little-endian machine
    return key(field, 5) + std::string(bytes, 4);
}
std::string frame(const std::string& message) {
    // The length follows the two marker bytes with its low byte first, so 300 is written 2C 01. It
    // has 16 bits, so this helper holds for messages up to 0xFFFF bytes.
    return std::string("\x0A\x0A", 2) + static_cast<char>(message.size() & 0xFF) +
           static_cast<char>(message.size() >> 8) + message;
}

}  // namespace

TEST(AdMessagesTest, FilledRequestSerialisesToGoldenBytes) {
    commercial::RequestFields f;
    f.channel = "zuvi_dialer_iphone";
    f.timeMs = 1700000000123;
    f.networkType = 5;  // Wi-Fi
    f.city = "北京";
    f.addr = "海淀区";
    f.longitude = 116.25f;
    f.latitude = 39.5f;
    f.otherPhone = "+8613800138000";
    f.ip = "192.168.1.20";
    // The pieces stand in rising field number, the order in which the serialiser writes them. The
    // network type 5 set above appears as num(9, 1), its wire value, and the longitude (15) comes
    // before the latitude (16). Both coordinates are exact as floats, so their bytes are certain.
    const std::string golden = text(1, "192.168.1.20") + text(2, "zuvi_dialer_iphone") +
                               text(3, BuildInfo::kBuildNumber) + num(4, 1700000000123) + num(5, 1) + text(6, "2") +
                               num(7, 1) + num(8, 1) + num(9, 1) + num(10, 1) + num(11, 720) + num(12, 1280) +
                               text(13, "北京") + text(14, "海淀区") + fixed32(15, 116.25f) + fixed32(16, 39.5f) +
                               text(17, "+8613800138000") + num(18, 1);
    const auto request = commercial::makeRequest(f);
    EXPECT_EQ(golden, request.SerializeAsString());
    EXPECT_FALSE(request.has_token());  // no session token leaves the phone
    EXPECT_FALSE(request.has_tn());
    EXPECT_EQ(frame(golden), commercial::frameMessage(request));
}

TEST(AdMessagesTest, PresenceDecidesWhatIsWritten) {
    EXPECT_EQ("", udp_request_t().SerializeAsString());
    EXPECT_EQ("", udp_response_t().SerializeAsString());
    // Four zero bytes with the marker laid over the first two: a header that declares length 0,
    // with nothing after it.
    EXPECT_EQ(std::string(4, '\0').replace(0, 2, "\x0A\x0A"), commercial::frameMessage(udp_request_t()));

    udp_request_t request;
    request.set_at(udp_request_t::TXT);  // the default, written all the same
    request.set_prt(UINT64_MAX);         // ten bytes of varint
    EXPECT_EQ(num(4, UINT64_MAX) + num(5, 1), request.SerializeAsString());
    // One key byte and ten value bytes, because 64 bits in groups of seven need ten groups.
    EXPECT_EQ(11u, num(4, UINT64_MAX).size());
    // Clearing removes the presence, so field 5 leaves the wire although the getter still answers
    // TXT, its default.
    request.clear_at();
    EXPECT_EQ(udp_request_t::TXT, request.at());
    EXPECT_EQ(num(4, UINT64_MAX), request.SerializeAsString());

    udp_request_t coords;
    coords.set_longtitude(1.5f);
    coords.set_latitude(-2.0f);
    EXPECT_EQ(fixed32(15, 1.5f) + fixed32(16, -2.0f), coords.SerializeAsString());
}

TEST(AdMessagesTest, UnknownValuesSurviveAndAreWrittenLast) {
    // `at` = 3 is outside its enumeration; field 25 is outside the schema.
    const std::string wire = num(25, 9) + num(5, 3) + text(2, "ch") + num(9, 4);
    udp_request_t request;
    ASSERT_TRUE(request.ParseFromString(wire));
    // Parsing succeeds, but a value outside the enumeration does not count as set; the getter
    // falls back on the default and the raw 3 is kept among the unknown fields.
    EXPECT_FALSE(request.has_at());
    EXPECT_EQ(udp_request_t::TXT, request.at());
    EXPECT_EQ(udp_request_t::NET_4G, request.nt());
    // The known fields 2 and 9 are written by number; the unknown ones follow in the order they
    // arrived, 25 before 5.
    EXPECT_EQ(text(2, "ch") + num(9, 4) + num(25, 9) + num(5, 3), request.SerializeAsString());

    // A known number with another wire type is kept as unknown too.
    udp_request_t wrongType;
    // Field 4 is a varint in the schema and arrives here as a length-delimited text.
    ASSERT_TRUE(wrongType.ParseFromString(text(4, "x")));
    EXPECT_FALSE(wrongType.has_prt());
    EXPECT_EQ(text(4, "x"), wrongType.SerializeAsString());
}

TEST(AdMessagesTest, ReplyEntriesInOrderAndFramesThatAreDropped) {
    const std::string first = text(1, "s1") + num(2, 7) + text(3, "品牌") + text(4, "标题") + text(5, "描述") +
                              text(6, "a.http://x.cn/p.c") + text(7, "e") + text(8, "m");
    // An entry is a nested message, which has the same wire type as a text, so text(1, ...) can
    // wrap it. The second entry has just a sid, and num(2, 4) is the error code of the outer
    // message, not the adid of an entry.
    const std::string message = text(1, first) + text(1, text(1, "s2")) + num(2, 4);
    const auto reply = commercial::parseReplyFrame(frame(message));
    ASSERT_TRUE(reply);
    ASSERT_EQ(2, reply->data_size());
    EXPECT_EQ("s1", reply->data(0).sid());
    EXPECT_EQ(7u, reply->data(0).adid());
    EXPECT_EQ("品牌", reply->data(0).brand());
    EXPECT_EQ("a.http://x.cn/p.c", reply->data(0).curl());
    EXPECT_EQ("s2", reply->data(1).sid());
    EXPECT_EQ(4u, reply->errorcode());
    // Written back: the entries first, in order, then the error code.
    EXPECT_EQ(message, reply->SerializeAsString());

    // Marker bytes are not checked; bytes after the declared length are ignored.
    std::string loose = frame(message) + "tail";
    loose[0] = loose[1] = 'x';
    EXPECT_TRUE(commercial::parseReplyFrame(loose));

    // The frame is built again because the loose copy above has changed markers and a tail.
    const std::string whole = frame(message);
    // The literals that contain a zero byte give their length, or the string would end there. The
    // last case has a correct frame length, but its field promises 50 bytes and brings 5, so it is
    // the message parser that must refuse it.
    const struct {
        const char* what;
        std::string datagram;
    } dropped[] = {
        {"empty", ""},
        {"shorter than the header", std::string("\x0A\x0A\x00", 3)},
        {"truncated", whole.substr(0, whole.size() - 1)},
        {"length past the datagram", std::string("\x0A\x0A\xFF\xFF", 4) + message},
        {"does not parse", frame(key(1, 2) + varint(50) + "short")},
    };
    for (const auto& d : dropped) EXPECT_FALSE(commercial::parseReplyFrame(d.datagram)) << d.what;
}

TEST(AdMessagesTest, EveryWrittenFrameReadsBackAsTheSameReply) {
    // The empty reply is a header-only frame; the largest reply fills the 16-bit length.
    udp_response_t empty, errorOnly, entries, largest, tooLarge;
    errorOnly.set_errorcode(4);
    for (int i = 0; i < 3; ++i) entries.add_data()->set_sid("s" + std::to_string(i));
    entries.mutable_data(1)->set_curl("a.http://x.cn/p.c");
    const size_t overhead = 8;  // two one-byte tags and two three-byte lengths
    // With 65527 bytes of material the entry takes 1 + 3 + 65527 = 65531 bytes and the whole
    // message 1 + 3 + 65531 = 65535, the most that 16 bits can declare.
    largest.add_data()->set_material(std::string(0xFFFF - overhead, 'm'));
    ASSERT_EQ(0xFFFFu, largest.ByteSizeLong());
    tooLarge.add_data()->set_material(std::string(0xFFFF, 'm'));
    for (const udp_response_t* reply : {&empty, &errorOnly, &entries, &largest}) {
        const auto framed = commercial::frameMessage(*reply);
        ASSERT_TRUE(framed) << reply->ByteSizeLong();
        // The frame adds the header and nothing else, neither padding nor a trailer.
        EXPECT_EQ(commercial::kFrameHeaderSize + reply->ByteSizeLong(), framed->size());
        const auto again = commercial::parseReplyFrame(*framed);
        ASSERT_TRUE(again) << reply->ByteSizeLong();
        // The messages are compared through their bytes, which also covers the presence of each
        // field.
        EXPECT_EQ(reply->SerializeAsString(), again->SerializeAsString());
    }
    EXPECT_EQ(std::string("\x0A\x0A\x00\x00", 4), commercial::frameMessage(empty));
    // This message has 65543 bytes. A 16-bit length would wrap to 7 and the reader would take a
    // fragment for the whole, so no frame is made.
    EXPECT_FALSE(commercial::frameMessage(tooLarge));
}

TEST(AdMessagesTest, NetworkTypesOnTheWire) {
    // Reachability: none, 2G, 3G, 4G, LTE, Wi-Fi.
    const int wire[] = {0, 2, 3, 4, 0, 1};
    // The index is the reachability value and the entry its wire value: Wi-Fi, 5, goes out as 1.
    for (int n = 0; n < 6; ++n) EXPECT_EQ(wire[n], commercial::wireNetworkType(n)) << n;
}
