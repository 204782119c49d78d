/*
 * Runs the G.729 codec wrapper without any network: what it offers, how it turns PCM into coded
 * frames, when it holds silence back, and how it fills in for a lost frame. A codec is opened with
 * a payload type, voice detection and concealment, and modify() changes these while it is open.
 * The coding calls answer with a status and fill a Frame, whose size is in bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/media/SoundDevice.h"
#include "platform/sip/G729Codec.h"

using platform::G729Codec;
using Status = G729Codec::Status;

namespace {

// `from` is the index of the first sample within the whole signal, so blocks made in turn join
// without a jump in phase: a block from 80 goes on where 80 samples from 0 ended.
std::vector<int16_t> tone(size_t samples, double hz, size_t from = 0) {
    std::vector<int16_t> v(samples);
    for (size_t i = 0; i < samples; ++i) v[i] = int16_t(12000 * std::sin(2 * M_PI * hz * double(from + i) / 8000));
    return v;
}

TEST(G729CodecTest, OnlyPayloadType18IsOfferedWithTheDescribedAttributes) {
    EXPECT_EQ(Status::Success, G729Codec::testAllocate(18));
    EXPECT_EQ(Status::Unsupported, G729Codec::testAllocate(0));
    auto d = G729Codec::defaultAttributes();
    EXPECT_STREQ("G729", d.encodingName);
    EXPECT_EQ(8000, d.clockRate);
    EXPECT_EQ(2, d.framesPerPacket);
    EXPECT_TRUE(d.voiceActivityDetection);
    EXPECT_TRUE(d.concealment);
    EXPECT_STREQ("annexb=no", d.decoderFormat);

    G729Codec c;
    ASSERT_EQ(Status::Success, c.open({18, false, true}));
    EXPECT_EQ(Status::InvalidPayloadType, c.modify({0, false, true}));
    EXPECT_EQ(Status::Success, c.modify({18, true, false}));
}

TEST(G729CodecTest, EncodeTakesMultiplesOf160BytesAndParseCutsTenByteFrames) {
    G729Codec c;
    ASSERT_EQ(Status::Success, c.open({18, false, true}));
    auto pcm = tone(160, 440);
    uint8_t out[40];
    G729Codec::Frame f;
    ASSERT_EQ(Status::Success, c.encode(pcm.data(), 320, 1000, out, sizeof out, f));
    EXPECT_EQ(G729Codec::Frame::Type::Audio, f.type);
    // 320 bytes are 160 samples, two 80-sample frames of 10 coded bytes each: 20 in all, which is
    // why 19 bytes of room are too few below.
    EXPECT_EQ(20u, f.size);
    EXPECT_EQ(1000u, f.timestamp);
    EXPECT_EQ(Status::PcmFrameInLength, c.encode(pcm.data(), 300, 1000, out, sizeof out, f));
    EXPECT_EQ(Status::FrameTooShort, c.encode(pcm.data(), 320, 1000, out, 19, f));

    G729Codec::ParsedFrame frames[4];
    // 25 bytes hold two whole frames, and the 5 left over are not counted. The second frame starts
    // 80 samples after the first, at 500 + 80 = 580.
    ASSERT_EQ(2, c.parse(25, 500, frames, 4));
    EXPECT_EQ(10u, frames[1].offset);
    EXPECT_EQ(580u, frames[1].timestamp);
    EXPECT_EQ(1, c.parse(25, 500, frames, 1));
    EXPECT_EQ(0, c.parse(9, 500, frames, 4));
}

TEST(G729CodecTest, WithDetectionOnSilenceIsSentAboutEveryFiveSeconds) {
    for (bool vad : {true, false}) {
        G729Codec c;
        ASSERT_EQ(Status::Success, c.open({18, vad, true}));
        std::vector<int16_t> silence(160, 0);
        uint8_t out[20];
        std::vector<uint32_t> sent;
        int empty = 0;
        for (uint32_t ts = 0; ts <= 80000; ts += 160) {  // 10 s of 20-ms frames
            G729Codec::Frame f;
            ASSERT_EQ(Status::Success, c.encode(silence.data(), 320, ts, out, sizeof out, f));
            if (f.type == G729Codec::Frame::Type::Audio) {
                sent.push_back(ts);
            } else {
                EXPECT_EQ(0u, f.size);
                EXPECT_EQ(ts, f.timestamp);
                ++empty;
            }
        }
        if (vad) {
            // Even the first silent packet is held back. The loop encodes 80000 / 160 + 1 = 501
            // packets, and two are sent, so 499 come back empty.
            EXPECT_EQ((std::vector<uint32_t>{40000, 80000}), sent);
            EXPECT_EQ(499, empty);
        } else {
            EXPECT_EQ(501u, sent.size());
        }
        // Speech is always sent.
        auto speech = tone(160, 440);
        G729Codec::Frame f;
        // With detection on, silence went out just one packet earlier, at 80000, so it is the tone
        // and not the five-second interval that gets this packet sent.
        ASSERT_EQ(Status::Success, c.encode(speech.data(), 320, 80160, out, sizeof out, f));
        EXPECT_EQ(20u, f.size);
    }
}

TEST(G729CodecTest, DecodeChecksItsBuffersAndRecoverNeedsConcealment) {
    G729Codec enc, dec;
    ASSERT_EQ(Status::Success, enc.open({18, false, true}));
    ASSERT_EQ(Status::Success, dec.open({18, false, true}));
    std::vector<int16_t> heard;
    G729Codec::Frame f;
    // One encoder and one decoder run through all 100 frames, because G.729 predicts each frame
    // from those before it.
    for (uint32_t ts = 0; ts < 8000; ts += 80) {
        auto pcm = tone(80, 1000, ts);
        uint8_t bits[10];
        ASSERT_EQ(Status::Success, enc.encode(pcm.data(), 160, ts, bits, sizeof bits, f));
        int16_t out[80];
        ASSERT_EQ(Status::Success, dec.decode(bits, 10, ts, out, sizeof out, f));
        EXPECT_EQ(160u, f.size);
        heard.insert(heard.end(), out, out + 80);
    }
    std::vector<int16_t> tail(heard.end() - 4000, heard.end());
    EXPECT_GT(platform::SoundDevice::toneShare(tail, 1000), 0.8);

    uint8_t bits[10] = {};
    int16_t out[80];
    EXPECT_EQ(Status::FrameTooShort, dec.decode(bits, 9, 0, out, sizeof out, f));
    // A decoded frame takes 160 bytes, so 158 is one sample short.
    EXPECT_EQ(Status::PcmTooShort, dec.decode(bits, 10, 0, out, 158, f));

    // Concealment continues the tone for a lost frame.
    ASSERT_EQ(Status::Success, dec.recover(out, sizeof out, f));
    EXPECT_EQ(160u, f.size);
    EXPECT_FALSE(G729Codec::silent(out, 80));
    EXPECT_EQ(Status::PcmTooShort, dec.recover(out, 100, f));
    ASSERT_EQ(Status::Success, dec.modify({18, false, false}));
    // The buffer is large enough here: the refusal comes from concealment having just been
    // switched off.
    EXPECT_EQ(Status::InvalidOperation, dec.recover(out, sizeof out, f));
}

}  // namespace
