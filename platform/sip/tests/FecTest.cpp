/*
 * Tests the repair of lost voice packets at three levels: the k-of-n block code, the SDP attribute
 * that carries n and k, and the encoder and decoder working on RTP packets. Most packet tests run
 * the same path: voice() makes packets, a Wire collects the encoder's repairs, and a Receiver gets
 * what the test lets through and collects what the decoder rebuilds. Because voice() depends only
 * on its arguments, a rebuilt packet is checked by making the lost one again. The stream tests use
 * n = 7 and k = 5, so two repairs per five voice packets.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/sip/Fec.h"

using platform::FecCode;
using platform::FecDecoder;
using platform::FecEncoder;

namespace {

// A G.729 voice packet (two frames): 12-byte header and 20 bytes of payload that differ
// per sequence number.
std::string voice(uint16_t seq, size_t payload = 20) {
    // Bytes 2..3 hold the sequence number, 4..7 a timestamp that repeats it, and 8..11 a fixed
    // SSRC.
    std::string p = {char(0x80), char(18), char(seq >> 8), char(seq & 0xff),
                     0,          0,        char(seq >> 8), char(seq),
                     0x12,       0x34,     0x56,           0x78};
    // For sequence 100 the payload starts 28, 35, 42. Numbers 256 apart share a payload and differ
    // only in the header.
    for (size_t i = 0; i < payload; ++i) p += char((seq * 31 + i * 7) & 0xff);
    return p;
}

// The casts through uint8_t matter where char is signed: a byte of 0xC8 would otherwise extend to
// a negative number and spoil the result.
uint16_t seqOf(const std::string& p) { return uint16_t((uint8_t(p[2]) << 8) | uint8_t(p[3])); }

TEST(FecCodeTest, AnyKOfNPacketsRebuildTheSources) {
    // The fixed seed makes a failing combination repeatable.
    std::mt19937 rng(7);
    for (auto [k, n] : {std::pair{5, 7}, {1, 2}, {4, 10}, {20, 30}}) {
        auto code = FecCode::create(k, n);
        ASSERT_TRUE(code);
        // Rows 0..k-1 are the sources and rows k..n-1 the repairs, so a row's number is also the
        // packet index given to the code.
        std::vector<std::vector<uint8_t>> all(size_t(n), std::vector<uint8_t>(33));
        for (int i = 0; i < k; ++i)
            for (auto& b : all[size_t(i)]) b = uint8_t(rng());
        std::vector<const uint8_t*> src;
        for (int i = 0; i < k; ++i) src.push_back(all[size_t(i)].data());
        for (int i = k; i < n; ++i) code->encode(src, all[size_t(i)].data(), i, 33);
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<int> order(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) order[size_t(i)] = i;
            std::shuffle(order.begin(), order.end(), rng);
            // The first k of the shuffled indexes survive, in any order and any mix of sources and
            // repairs.
            order.resize(size_t(k));
            std::vector<std::vector<uint8_t>> packets;
            for (int i : order) packets.push_back(all[size_t(i)]);
            // decode() works in place: packets[i] goes in as packet order[i] and must come out as
            // source i.
            ASSERT_TRUE(code->decode(packets, order, 33)) << k << "/" << n;
            for (int i = 0; i < k; ++i) EXPECT_EQ(packets[size_t(i)], all[size_t(i)]) << k << "/" << n;
        }
    }
    // Refused: n equal to k, which leaves no repair, k of 0, and n of 257.
    EXPECT_FALSE(FecCode::create(5, 5));
    EXPECT_FALSE(FecCode::create(0, 3));
    EXPECT_FALSE(FecCode::create(5, 257));
    auto code = FecCode::create(2, 4);
    std::vector<std::vector<uint8_t>> dup(2, std::vector<uint8_t>(4));
    // Two copies of packet 3 are not two different packets, and with n = 4 the index 4 is one past
    // the last.
    EXPECT_FALSE(code->decode(dup, {3, 3}, 4));
    EXPECT_FALSE(code->decode(dup, {0, 4}, 4));
}

TEST(FecAttributeTest, ReadFromTheSdp) {
    const std::string head = "v=0\r\nm=audio 4000 RTP/AVP 18\r\n";
    EXPECT_EQ("a=fec-repair-flow:" + platform::fecAttributeValue(7, 5),
              "a=fec-repair-flow: encoding-id=5; ss-fssi=n:7,k:5");
    struct Row {
        std::string attr;
        bool valid;
        int n, k;
    } rows[] = {
        {"a=fec-repair-flow: encoding-id=5; ss-fssi=n:7,k:5\r\n", true, 7, 5},
        {"a=fec-repair-flow: encoding-id=5; ss-fssi=n:12,k:5\r\n", true, 12, 5},
        {"a=fec-repair-flow: encoding-id=5; ss-fssi=n:5,k:5\r\n", false, 0, 0},
        {"a=fec-repair-flow: encoding-id=5; ss-fssi=n:7,k:0\r\n", false, 0, 0},
        {"a=fec-repair-flow: encoding-id=6; ss-fssi=n:7,k:5\r\n", false, 0, 0},
        {"a=fec-repair-flow: encoding-id=5; ss-fssi=n:7,k:5" + std::string(100, ' ') + "\r\n", false, 0, 0},
        {"", false, 0, 0},
    };
    // The refused rows have n equal to k, k of 0, another encoding id, a good value followed by
    // 100 spaces, and no attribute at all. The 12,5 row parses although the decoder refuses that
    // size below.
    for (const auto& r : rows) {
        auto p = platform::fecParamsFromSdp(head + r.attr);
        ASSERT_EQ(p.has_value(), r.valid) << r.attr;
        if (p) {
            EXPECT_EQ(p->n, r.n);
            EXPECT_EQ(p->k, r.k);
        }
    }
    // The decoder handles groups of at most ten packets.
    EXPECT_FALSE(FecDecoder::create(12, 5, [](std::string_view) {}));
}

// The callback holds the address of this object, so a Wire must stay where it was built. `repairs`
// is declared first and so outlives the encoder that writes to it.
struct Wire {
    std::vector<std::string> repairs;
    std::unique_ptr<FecEncoder> encoder =
        FecEncoder::create(7, 5, [this](std::string_view p) { repairs.emplace_back(p); });
};

TEST(FecEncoderTest, FiveConsecutivePacketsThenTwoRepairs) {
    Wire w;
    for (uint16_t s = 100; s <= 104; ++s) w.encoder->put(voice(s));
    ASSERT_EQ(w.repairs.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const auto& r = w.repairs[size_t(i)];
        // 48 bytes for a 32-byte voice packet. In the extra part, bytes 12..13 carry the group's
        // first sequence number and byte 15 the repair's index, 0 or 1.
        EXPECT_EQ(r.size(), voice(0).size() + 16);
        EXPECT_EQ(uint8_t(r[0]), 0x80);
        EXPECT_EQ(uint8_t(r[1]), 102);
        EXPECT_EQ((uint8_t(r[12]) << 8) | uint8_t(r[13]), 100);
        EXPECT_EQ(r[14], 0);
        EXPECT_EQ(r[15], i);
        EXPECT_EQ(r.substr(4, 8), voice(104).substr(4, 8));  // timestamp and SSRC of the last
    }
    // Repairs are numbered in a sequence of their own; the cast keeps the difference at 1 even
    // across the wrap from 65535 to 0.
    EXPECT_EQ(uint16_t(seqOf(w.repairs[1]) - seqOf(w.repairs[0])), 1);
    EXPECT_LT(seqOf(w.repairs[0]), 7000);
}

TEST(FecEncoderTest, AGapOrAnotherLengthStartsANewGroup) {
    Wire w;
    // With 102 missing, 100 and 101 are given up and 103..107 form the first full group.
    for (uint16_t s : {100, 101, 103, 104, 105, 106, 107}) w.encoder->put(voice(s));
    ASSERT_EQ(w.repairs.size(), 2u);
    EXPECT_EQ((uint8_t(w.repairs[0][12]) << 8) | uint8_t(w.repairs[0][13]), 103);

    Wire mixed;
    // The shorter packet 102 splits the run into 100..101, 102 and 103..104, none of which reaches
    // five.
    for (uint16_t s = 100; s <= 104; ++s) mixed.encoder->put(voice(s, s == 102 ? 4 : 20));
    EXPECT_TRUE(mixed.repairs.empty());
}

// `rebuilt` gets only packets the decoder recovered, not those put in, so an empty list means
// nothing was repaired. It stays in place for the same reason as Wire.
struct Receiver {
    std::vector<std::string> rebuilt;
    std::unique_ptr<FecDecoder> decoder =
        FecDecoder::create(7, 5, [this](std::string_view p) { rebuilt.emplace_back(p); });
};

// Two groups sent, 100..104 with its repairs, then the next group's packets.
TEST(FecDecoderTest, TwoLostOfAGroupAreRebuiltOnceSevenAreHeld) {
    Wire w;
    // repairs[0] and [1] protect 100..104, [2] and [3] protect 105..109.
    for (uint16_t s = 100; s <= 109; ++s) w.encoder->put(voice(s));
    Receiver r;
    for (uint16_t s : {100, 102, 104}) r.decoder->putSource(voice(s));
    r.decoder->putRepair(w.repairs[0]);
    r.decoder->putRepair(w.repairs[1]);
    for (uint16_t s : {105, 106, 107}) r.decoder->putSource(voice(s));
    EXPECT_TRUE(r.rebuilt.empty());  // six held
    // Three sources and two repairs already made the five needed, but the decoder acts only when a
    // seventh source arrives.
    r.decoder->putSource(voice(108));
    ASSERT_EQ(r.rebuilt.size(), 2u);
    EXPECT_EQ(r.rebuilt[0], voice(101));
    EXPECT_EQ(r.rebuilt[1], voice(103));
    EXPECT_EQ(r.decoder->repaired(), 2);
}

TEST(FecDecoderTest, OneLostInEveryGroupOfAStreamIsRebuilt) {
    Receiver r;
    std::vector<std::string> sent;
    Wire w;
    for (uint16_t s = 100; s < 150; ++s) {
        size_t before = w.repairs.size();
        w.encoder->put(voice(s));
        // Drops 102, 107 and so on up to 147, one from each of the ten groups.
        if (s % 5 != 2) r.decoder->putSource(voice(s));
        for (size_t i = before; i < w.repairs.size(); ++i) r.decoder->putRepair(w.repairs[i]);
    }
    // Every group but the last (still held back) is repaired.
    ASSERT_EQ(r.rebuilt.size(), 9u);
    for (size_t i = 0; i < r.rebuilt.size(); ++i) EXPECT_EQ(r.rebuilt[i], voice(uint16_t(102 + 5 * i)));
}

TEST(FecDecoderTest, ThreeLostOfSevenLeaveTheGroupUnrepairedAndGone) {
    Wire w;
    for (uint16_t s = 100; s <= 109; ++s) w.encoder->put(voice(s));
    Receiver r;
    for (uint16_t s : {100, 104}) r.decoder->putSource(voice(s));
    r.decoder->putRepair(w.repairs[0]);
    r.decoder->putRepair(w.repairs[1]);
    for (uint16_t s : {105, 106, 107, 108, 109}) r.decoder->putSource(voice(s));
    EXPECT_TRUE(r.rebuilt.empty());
    // Two sources and two repairs are one short of five. Once 109 makes seven sources held, the
    // group is given up, its repairs are dropped and the ring begins at 105.
    EXPECT_EQ(r.decoder->repairs().used, 0u);
    EXPECT_EQ(r.decoder->sources().base, 105);
}

TEST(FecDecoderTest, RingsCountDuplicatesOnceAndRestartOnAJump) {
    Receiver r;
    r.decoder->putSource(voice(2000));
    r.decoder->putSource(voice(2000));
    r.decoder->putSource(voice(2001));
    EXPECT_EQ(r.decoder->sources().used, 2u);
    // Ten behind counts as late and leaves the ring alone, while 1500 behind, below, restarts it
    // at the new number.
    r.decoder->putSource(voice(1990));  // late: dropped
    EXPECT_EQ(r.decoder->sources().used, 2u);
    r.decoder->putSource(voice(500));  // far behind: the peer restarted
    EXPECT_EQ(r.decoder->sources().used, 1u);
    EXPECT_EQ(r.decoder->sources().base, 500);
    r.decoder->putSource(voice(700));  // beyond the ring
    EXPECT_EQ(r.decoder->sources().used, 1u);
    EXPECT_EQ(r.decoder->sources().base, 700);
}

TEST(FecDecoderTest, HostileRepairsAreBounded) {
    Receiver r;
    std::string repair = voice(1, 20);
    repair[1] = char(102);
    // With n - k = 2 only the indexes 0 and 1 exist.
    repair[15] = 9;  // repair index beyond n - k
    r.decoder->putRepair(repair);
    EXPECT_EQ(r.decoder->repairs().used, 0u);
    std::string longOne(400, '\x80');
    r.decoder->putRepair(longOne);
    r.decoder->putSource(longOne);
    EXPECT_EQ(r.decoder->repairs().used, 0u);
    EXPECT_EQ(r.decoder->sources().used, 0u);
    // A base sequence far ahead of the sources empties the source ring without walking on.
    Wire w;
    for (uint16_t s = 30000; s <= 30004; ++s) w.encoder->put(voice(s));
    for (uint16_t s = 100; s <= 106; ++s) r.decoder->putSource(voice(s));
    r.decoder->putRepair(w.repairs[0]);
    // After this source the ring holds nothing, not even 107: a repair group based at 30000 has
    // pushed out all the sources around 100, and nothing was rebuilt from the mismatch.
    r.decoder->putSource(voice(107));
    EXPECT_TRUE(r.rebuilt.empty());
    EXPECT_EQ(r.decoder->sources().used, 0u);
}

}  // namespace
