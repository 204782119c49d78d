// The media pieces the user agent builds on, driven from the test's own thread:
// G.729 coding (bcg729) and RTP over loopback (oRTP) without the library's scheduler
// or threads; the media factory with its ICE session.
extern "C" {
#include <bcg729/decoder.h>
#include <bcg729/encoder.h>
}
#include <gtest/gtest.h>
#include <mediastreamer2/ice.h>
#include <mediastreamer2/msfactory.h>
#include <ortp/ortp.h>

#include <cmath>
#include <vector>

namespace {

// Energy of `freq` in the samples (Goertzel), normalised by the total energy.
double toneShare(const std::vector<int16_t>& s, double freq) {
    double coeff = 2 * std::cos(2 * M_PI * freq / 8000.0), q1 = 0, q2 = 0, total = 0;
    for (int16_t v : s) {
        double q0 = coeff * q1 - q2 + v;
        q2 = q1;
        q1 = q0;
        total += double(v) * v;
    }
    double power = q1 * q1 + q2 * q2 - coeff * q1 * q2;
    return total > 0 ? power / (total * s.size() / 2) : 0;
}

TEST(MediaStackTest, G729OverRtpOnLoopbackFromOurThread) {
    ortp_init();
    RtpSession* tx = rtp_session_new(RTP_SESSION_SENDONLY);
    RtpSession* rx = rtp_session_new(RTP_SESSION_RECVONLY);
    for (RtpSession* s : {tx, rx}) {
        rtp_session_set_scheduling_mode(s, 0);
        rtp_session_set_blocking_mode(s, 0);
        rtp_session_set_profile(s, &av_profile);
        rtp_session_set_payload_type(s, 18);
        rtp_session_enable_jitter_buffer(s, FALSE);
    }
    ASSERT_EQ(rtp_session_set_local_addr(rx, "127.0.0.1", -1, -1), 0);
    ASSERT_EQ(rtp_session_set_local_addr(tx, "127.0.0.1", -1, -1), 0);
    ASSERT_EQ(rtp_session_set_remote_addr(tx, "127.0.0.1", rtp_session_get_local_port(rx)), 0);

    auto* enc = initBcg729EncoderChannel(0);
    auto* dec = initBcg729DecoderChannel();
    std::vector<int16_t> heard;
    const int packets = 50;  // one second: two 10-ms frames per 20-ms packet
    for (int p = 0; p < packets; ++p) {
        uint8_t payload[20];
        for (int f = 0; f < 2; ++f) {
            int16_t pcm[80];
            for (int i = 0; i < 80; ++i) {
                int n = p * 160 + f * 80 + i;
                pcm[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 1000.0 * n / 8000.0));
            }
            uint8_t len = 0;
            bcg729Encoder(enc, pcm, payload + f * 10, &len);
            ASSERT_EQ(len, 10);
        }
        ASSERT_GT(rtp_session_send_with_ts(tx, payload, sizeof payload, p * 160u), 0);
        // Loopback delivers within the send; the receiver reads without waiting.
        mblk_t* m = rtp_session_recvm_with_ts(rx, p * 160u);
        ASSERT_NE(m, nullptr) << "packet " << p;
        const uint8_t* data = nullptr;
        int size = rtp_get_payload(m, const_cast<uint8_t**>(&data));
        ASSERT_EQ(size, 20);
        for (int f = 0; f < 2; ++f) {
            int16_t out[80];
            bcg729Decoder(dec, data + f * 10, 10, 0, 0, 0, out);
            heard.insert(heard.end(), out, out + 80);
        }
        freemsg(m);
    }
    closeBcg729EncoderChannel(enc);
    closeBcg729DecoderChannel(dec);
    rtp_session_destroy(tx);
    rtp_session_destroy(rx);
    ortp_exit();

    ASSERT_EQ(heard.size(), 8000u);
    std::vector<int16_t> tail(heard.begin() + 800, heard.end());  // past the codec's start-up
    EXPECT_GT(toneShare(tail, 1000.0), 0.8);
    EXPECT_LT(toneShare(tail, 1700.0), 0.05);
}

TEST(MediaStackTest, FactoryAndIceSessionComeUp) {
    MSFactory* f = ms_factory_new_with_voip();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(ms_factory_codec_supported(f, "pcmu"));
    IceSession* ice = ice_session_new();
    ASSERT_NE(ice, nullptr);
    ice_session_destroy(ice);
    ms_factory_destroy(f);
}

}  // namespace
