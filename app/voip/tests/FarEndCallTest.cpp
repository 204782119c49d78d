#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/net/Reachability.h"
#include "app/voip/CallStateChangeDelegate.h"
#include "app/voip/EdgeSelector.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/voip/PJSIPManager.h"
#include "app/voip/testing/FakeFreeCallScreensClient.h"
#include "app/voip/tests/FreeCallTestSetup.h"
#include "app/net/testing/FakeActivationClient.h"
#include "app/net/testing/FakeReLoginClient.h"
#include "app/voip/testing/ScopedEdgeSystemLog.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/media/SoundDevice.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/sip/G729Codec.h"
#include "platform/sip/testing/LoopbackRelay.h"
#include "platform/sip/testing/ProcessLauncher.h"

namespace {

using platform::testing::ProcessLauncher;

// The far end's voice: a tone other than the phone's own microphone tone.
constexpr double kFarToneHz = 600, kPhoneToneHz = 1000;
constexpr int kFarPackets = 75;  // 1.5 s of 20-ms packets
constexpr uint32_t kFarSsrc = 0x5a17e000;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void putLe(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xff);
}
void putBe(std::string& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += char((v >> (8 * i)) & 0xff);
}
uint32_t getBe(const std::string& in, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | uint8_t(in[at + i]);
    return v;
}
uint32_t getLe(const std::string& in, size_t at) {
    return uint32_t(uint8_t(in[at])) | uint32_t(uint8_t(in[at + 1])) << 8 | uint32_t(uint8_t(in[at + 2])) << 16 |
           uint32_t(uint8_t(in[at + 3])) << 24;
}

// The capture sipp plays: the far tone coded by our G.729 encoder, one RTP packet (two
// frames) every 20 ms, in a pcap file of Ethernet/IPv4/UDP frames. sipp puts its own
// addresses and ports in; the RTP header and the pacing are the capture's.
bool writeFarTonePcap(const std::string& path) {
    platform::G729Codec codec;
    if (codec.open({platform::G729Codec::kPayloadType, false, false}) != platform::G729Codec::Status::Success)
        return false;
    std::string file;
    putLe(file, 0xa1b2c3d4, 4);
    putLe(file, 2, 2);
    putLe(file, 4, 2);
    putLe(file, 0, 4);
    putLe(file, 0, 4);
    putLe(file, 65535, 4);
    putLe(file, 1, 4);  // Ethernet
    for (int n = 0; n < kFarPackets; ++n) {
        int16_t pcm[160];
        for (int i = 0; i < 160; ++i)
            pcm[i] = int16_t(16000 * std::sin(2 * std::numbers::pi * kFarToneHz * (n * 160 + i) / 8000.0));
        uint8_t coded[20];
        platform::G729Codec::Frame frame;
        if (codec.encode(pcm, sizeof pcm, uint32_t(n * 160), coded, sizeof coded, frame) !=
                platform::G729Codec::Status::Success ||
            frame.size != sizeof coded)
            return false;
        std::string rtp;
        putBe(rtp, 0x80, 1);
        putBe(rtp, platform::G729Codec::kPayloadType | (n == 0 ? 0x80 : 0), 1);
        putBe(rtp, 1000 + n, 2);
        putBe(rtp, uint32_t(n * 160), 4);
        putBe(rtp, kFarSsrc, 4);
        rtp.append(reinterpret_cast<const char*>(coded), sizeof coded);
        std::string udp;
        putBe(udp, 6000, 2);
        putBe(udp, 6000, 2);
        putBe(udp, uint32_t(8 + rtp.size()), 2);
        putBe(udp, 0, 2);
        udp += rtp;
        std::string ip;
        putBe(ip, 0x4500, 2);
        putBe(ip, uint32_t(20 + udp.size()), 2);
        putBe(ip, 0, 4);
        putBe(ip, 0x4011, 2);  // TTL 64, UDP
        putBe(ip, 0, 2);
        putBe(ip, 0x7f000001, 4);
        putBe(ip, 0x7f000001, 4);
        ip += udp;
        std::string ethernet(12, '\0');
        putBe(ethernet, 0x0800, 2);
        ethernet += ip;
        putLe(file, 0, 4);
        putLe(file, uint32_t(n * 20000), 4);
        putLe(file, uint32_t(ethernet.size()), 4);
        putLe(file, uint32_t(ethernet.size()), 4);
        file += ethernet;
    }
    std::ofstream(path, std::ios::binary) << file;
    return readFile(path).size() == file.size();
}

// The UDP payloads of a pcap file of Ethernet/IPv4 frames (what tcpdump wrote).
std::vector<std::string> udpPayloads(const std::string& path) {
    std::vector<std::string> out;
    const std::string f = readFile(path);
    if (f.size() < 24 || getLe(f, 0) != 0xa1b2c3d4 || getLe(f, 20) != 1) return out;
    for (size_t at = 24; at + 16 <= f.size();) {
        const size_t len = getLe(f, at + 8);
        const size_t frame = at + 16;
        at = frame + len;
        if (at > f.size() || len < 14 + 20 + 8 || getBe(f, frame + 12, 2) != 0x0800) continue;
        const size_t ip = frame + 14;
        const size_t ihl = (uint8_t(f[ip]) & 0x0f) * 4u;
        if (uint8_t(f[ip + 9]) != 17 || 14 + ihl + 8 > len) continue;
        const size_t udp = ip + ihl;
        const size_t udpLen = getBe(f, udp + 4, 2);
        if (udpLen < 8 || udp + udpLen > at) continue;
        out.push_back(f.substr(udp + 8, udpLen - 8));
    }
    return out;
}

// The requests sipp's message log shows it received, by their first line.
std::vector<std::string> receivedRequests(const std::string& log) {
    std::vector<std::string> out;
    const std::string marker = "message received [";
    for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
        size_t start = log.find("\n\n", at);
        if (start == std::string::npos) break;
        start += 2;
        size_t next = log.find("-----------------------------------------------", start);
        out.push_back(log.substr(start, next == std::string::npos ? std::string::npos : next - start));
    }
    return out;
}

// A UDP port on `host` nobody holds, with its follower two up free as well (sipp takes
// both); 0 when none was found.
int freeUdpPort(const std::string& host, bool pair) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, host.c_str(), &a.sin_addr);
        socklen_t size = sizeof a;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
            if (fd >= 0) close(fd);
            return 0;
        }
        const int port = ntohs(a.sin_port);
        bool ok = port < 65533;
        if (ok && pair) {
            const int other = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            a.sin_port = htons(uint16_t(port + 2));
            ok = other >= 0 && bind(other, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            if (other >= 0) close(other);
        }
        close(fd);
        if (ok) return port;
    }
    return 0;
}

bool sendDatagram(const std::string& host, int port, const std::string& data) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, host.c_str(), &a.sin_addr);
    const bool sent = fd >= 0 && sendto(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) ==
                                     ssize_t(data.size());
    if (fd >= 0) close(fd);
    return sent;
}

// Seconds of the recording, in 100-ms blocks, that are the tone.
double toneSeconds(const std::vector<int16_t>& recording, double hz) {
    constexpr size_t kBlock = 800;
    int blocks = 0;
    for (size_t at = 0; at + kBlock <= recording.size(); at += kBlock) {
        std::vector<int16_t> block(recording.begin() + long(at), recording.begin() + long(at + kBlock));
        if (platform::SoundDevice::toneShare(block, hz) > 0.8) ++blocks;
    }
    return blocks * 0.1;
}

struct Screen : CallStateChangeDelegate {
    std::atomic<bool> connected{false};
    std::atomic<int> error{0};
    void onSwitchingToC2P() override {}
    void onRinging() override {}
    void onConnected() override { connected = true; }
    void onCallStateInfo(const std::optional<std::map<std::string, std::string>>&) override {}
    void onDisconected() override {}
    void onCallErrorWithCode(int code) override { error = code; }
    void onCallModeSet(const std::string&) override {}
    void notifyEdgeNotStable() override {}
};

// A free call placed the application's way (edge round, account, call through the edge's
// SIP port) against sipp as the far end, on one loopback address of this process. The
// relay is ours; the far end is not: it answers from a scenario, plays a capture of G.729
// packets, and tcpdump keeps what reached its media port. Real time: the far end paces
// its own media, about 1.5 s of it.
class FarEndCallTest : public TempDeviceTest {
    std::optional<ScopedEdgeSystemLog> edgeLog_;

protected:
    // The call log is uploaded at the call's end without a session: the server ends it.
    FakeReLoginClient reLogin_;
    // Activations the server asks for are refused.
    FakeActivationClient activation_;

    void SetUp() override {
        TempDeviceTest::SetUp();
        if (!platform::testing::haveProgram("sipp") || !platform::testing::haveProgram("tcpdump"))
            GTEST_SKIP() << "sipp or tcpdump is not installed";
        if (geteuid() != 0) GTEST_SKIP() << "the capture and sipp's pcap play need raw sockets (root)";
        char folder[] = "/tmp/far-end-call-XXXXXX";
        ASSERT_TRUE(mkdtemp(folder));
        dir_ = folder;
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        edgeLog_.emplace([](const std::string&) {});
        EdgeSelector::resetInstance();
    }
    void TearDown() override {
        PJSIPManager::resetForTesting();
        // The phone's engine log (its upload refused, so stored) goes beside the far end's.
        platform::pumpUntilIdle();
        if (auto log = ScheduleInternetVisit::getStoredVoipLog(); log && !dir_.empty())
            std::ofstream(dir_ + "/phone.log", std::ios::app) << *log;
        platform::HttpClient::clearHostMap();
        EdgeSelector::resetInstance();
        sipp_.stop();
        capture_.stop();
        relay_.reset();
        // The far end's files stay for a failed run.
        if (!dir_.empty() && !HasFailure()) std::filesystem::remove_all(dir_);
        TempDeviceTest::TearDown();
    }
    std::string see() const { return "; see the logs in " + dir_; }

    std::string dir_;
    ProcessLauncher capture_, sipp_;
    std::unique_ptr<platform::testing::LoopbackRelay> relay_;
    std::shared_ptr<platform::SoundDevice> phone_ = std::make_shared<platform::SoundDevice>();
    std::atomic<int> hangups_{0};
    FakeFreeCallScreensClient screens_;  // a call's end is counted
};

TEST_F(FarEndCallTest, SippAnswersAFreeCallAndEachSideGetsTheOthersVoice) {
    const std::string host = platform::testing::processLoopbackHost(58);
    const int mediaPort = freeUdpPort(host, true), relayPort = freeUdpPort(host, false);
    ASSERT_GT(mediaPort, 0);
    ASSERT_GT(relayPort, 0);
    ASSERT_TRUE(writeFarTonePcap(dir_ + "/far_end_tone.pcap"));

    ASSERT_TRUE(capture_.start(
        {"tcpdump", "-i", "lo", "-n", "--immediate-mode", "-U", "-Z", "root", "-w", dir_ + "/far_end_received.pcap",
         "udp and dst host " + host + " and dst port " + std::to_string(mediaPort)},
        dir_ + "/tcpdump.log"));
    ASSERT_TRUE(capture_.waitForOutput("listening on")) << "tcpdump did not start" << see();
    const std::string scenario = std::string(DIALER_SOURCE_DIR) + "/app/voip/tests/data/far_end_answers.xml";
    // Two runs of the scenario: the registration, then the call.
    ASSERT_TRUE(sipp_.start({"sipp",
                             "-sf",
                             scenario,
                             "-t",
                             "t1",
                             "-i",
                             host,
                             "-p",
                             "5062",
                             "-mi",
                             host,
                             "-mp",
                             std::to_string(mediaPort),
                             "-key",
                             "far_media_port",
                             std::to_string(mediaPort),
                             "-m",
                             "2",
                             "-timeout",
                             "60s",
                             "-nostdin",
                             "-trace_msg",
                             "-message_file",
                             dir_ + "/messages.log",
                             "-trace_err",
                             "-error_file",
                             dir_ + "/errors.log"},
                            dir_ + "/sipp.log", dir_));
    ASSERT_TRUE(sipp_.waitForTcpListener(host, 5062)) << "sipp ended before it listened" << see();

    relay_ = std::make_unique<platform::testing::LoopbackRelay>(host, uint16_t(relayPort));
    ASSERT_TRUE(relay_->ok());
    freecall_testing::setFreeCallUser();
    ASSERT_TRUE(platform::SecretStore::set("VOIP_ACCOUNT_SECRET", "s3cret-pw"));
    freecall_testing::setEdgeServer(host, relayPort);
    phone_->setMicrophoneTone(kPhoneToneHz, 0.5);
    PJSIPManager::setSoundDevice(phone_);
    screens_.ended = [this](int) { ++hangups_; };
    // No service: the call's log upload is refused at once and the log stored.
    platform::HttpClient::mapHost("localhost:443", "127.0.0.1:1");

    ASSERT_TRUE(PJSIPManager::checkInit());
    ASSERT_TRUE(platform::pumpUntil([] { return PJSIPManager::registrationStatus() == 200; }, platform::Duration(30)))
        << "the far end took no registration (" << PJSIPManager::registrationStatus() << ")" << see();

    auto screen = std::make_shared<Screen>();
    ASSERT_TRUE(PJSIPManager::call("13800001234", screen));
    ASSERT_TRUE(platform::pumpUntil([&] { return screen->connected || screen->error; }, platform::Duration(30)));
    ASSERT_TRUE(screen->connected) << "the call ended with " << screen->error << see();
    // A second of the far end's tone decoded and played (of the 1.5 s it sends); measured
    // again only once another block was played.
    size_t measured = 0;
    ASSERT_TRUE(platform::pumpUntil(
        [&] {
            const auto played = phone_->recording();
            if (played.size() < measured + 800) return false;
            measured = played.size();
            return toneSeconds(played, kFarToneHz) >= 1.0;
        },
        platform::Duration(30)))
        << toneSeconds(phone_->recording(), kFarToneHz) << " s of the far tone in " << phone_->recording().size()
        << " samples played" << see();
    PJSIPManager::hangup();
    ASSERT_TRUE(platform::pumpUntil([&] { return hangups_ > 0; }, platform::Duration(30)));
    EXPECT_EQ(screen->error, 0);
    // sipp ends once both runs did: 0 when every check passed and every message came.
    EXPECT_EQ(sipp_.waitExit(30), 0) << "the far end's scenario failed" << see();
    // The capture is complete once a last datagram of ours to the same port is in it: it
    // keeps packets in the order they came.
    const std::string lastOne = "end of the far end's capture";
    ASSERT_TRUE(sendDatagram(host, mediaPort, lastOne));
    ASSERT_TRUE(capture_.waitForFile(dir_ + "/far_end_received.pcap", lastOne)) << "the capture stopped" << see();
    capture_.stop();

    // What the far end received: our INVITE offering G.729, the ACK and the BYE...
    const auto requests = receivedRequests(readFile(dir_ + "/messages.log"));
    auto received = [&](const std::string& method) {
        for (const auto& r : requests)
            if (r.rfind(method + " ", 0) == 0) return r;
        return std::string();
    };
    const std::string invite = received("INVITE");
    EXPECT_EQ(invite.rfind("INVITE sip:+8613800001234@reg19.example.test SIP/2.0", 0), 0u) << invite.substr(0, 200);
    EXPECT_NE(invite.find("a=rtpmap:18 G729/8000"), std::string::npos) << invite;
    EXPECT_NE(received("ACK"), "") << see();
    EXPECT_NE(received("BYE"), "") << see();
    // ...and our voice on its media port: G.729 packets of one stream, about as many as the
    // call lasted.
    int voice = 0, twoFrames = 0;
    std::set<uint32_t> streams;
    for (const auto& p : udpPayloads(dir_ + "/far_end_received.pcap")) {
        if (p.size() < 12 || (uint8_t(p[0]) & 0xc0) != 0x80 || (uint8_t(p[1]) & 0x7f) != 18) continue;
        ++voice;
        if (p.size() == 12 + 2 * platform::G729Codec::kFrameBytes) ++twoFrames;
        streams.insert(getBe(p, 8, 4));
    }
    EXPECT_GE(voice, 40) << "G.729 packets at the far end" << see();
    EXPECT_EQ(twoFrames, voice) << "packets of other than two frames";
    EXPECT_EQ(streams.size(), 1u);
    std::cout << "far end received: INVITE (G.729 offered), ACK, BYE and " << voice
              << " G.729 RTP packets; the phone played " << toneSeconds(phone_->recording(), kFarToneHz)
              << " s of the far end's tone\n";
}

}  // namespace
