// A call-back request on loopback, from `callWithNumberAndDelegate` to the first request
// datagram arriving at the service's port 5069 of the edge (goal: under 100 ms). The
// request first checks the current edge with one STUN probe, as the application does.
// Baseline: the same two exchanges written plainly with blocking sockets (the probe, its
// answer, then the same request text built and sent), no run loop, edge selector or
// request object.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/support/SetUp.h"
#include "app/foundation/StringAdditions.h"
#include "app/voip/EdgeSelector.h"
#include "app/voip/PJSIPManager.h"
#include "app/voip/VoipBackCall.h"
#include "app/voip/VoipUtils.h"
#include "app/voip/testing/FakeFreeCallScreensClient.h"
#include "app/voip/testing/ScopedBackCallSystemLog.h"
#include "app/voip/testing/ScopedEdgeSystemLog.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/SocketAddress.h"
#include "platform/net/UdpSocket.h"
#include "platform/net/testserver/StunResponder.h"
#include "platform/net/testserver/UdpTestPeer.h"
#include "platform/sip/SipQueue.h"

namespace {

constexpr const char* kEdge = "127.0.0.71";
constexpr uint16_t kStunPort = 34971;

struct Quiet : VoipBackCallDelegate {
    void onBackCallTrying() override {}
    void onBackCallInfo(const std::optional<VoipUtils::CallInfo>&) override {}
    void onBackCallSuccess() override {}
    void onBackCallFailWithError(int32_t) override {}
};

void setUpPhone() {
    static bool done = false;
    if (done) return;
    done = true;
    char folder[] = "/tmp/bench-backcall-XXXXXX";
    if (mkdtemp(folder)) platform::Device::setHomeDirectory(folder);
    // 2G: the request's log stays on the phone instead of going to a service.
    platform::ReachabilitySource::inject(platform::NetworkState::mobile(platform::DataNetwork2G));
    auto d = platform::UserDefaults::standard();
    d->setObjectForKey(platform::Value("+8613800005678"), "VOIP_REGISTER_ACCOUNT_NAME");
    d->setObjectForKey(platform::Value(std::string(kEdge) + ":" + std::to_string(kStunPort)), VOIP_HOST_URL.name);
    // Held for the program's life: the logs stay quiet.
    static ScopedEdgeSystemLog edgeLog([](const std::string&) {});
    static ScopedBackCallSystemLog backCallLog([](const std::string&) {});
}

void BM_BackCallToFirstDatagram(benchmark::State& state) {
    setUpPhone();
    FakeFreeCallScreensClient screens;  // the hang-up tells nobody
    platform::testing::StunResponder stun(kEdge, kStunPort);
    platform::testing::UdpTestPeer service(kEdge, VoipBackCall::kPort);
    if (!stun.ok() || !service.ok()) {
        state.SkipWithError("loopback ports taken");
        return;
    }
    auto delegate = std::make_shared<Quiet>();
    for (auto _ : state) {
        const size_t before = service.received().size();
        VoipBackCall::callWithNumberAndDelegate("13800138000", delegate);
        if (!platform::pumpUntil([&] { return service.received().size() > before; }, platform::Duration(5))) {
            state.SkipWithError("no datagram");
            break;
        }
        state.PauseTiming();
        VoipBackCall::hangup();
        platform::pumpUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BackCallToFirstDatagram)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same exchanges with blocking sockets: one probe and its answer, then the request.
void BM_BaselinePlainSockets(benchmark::State& state) {
    setUpPhone();
    platform::testing::StunResponder stun(kEdge, kStunPort);
    platform::testing::UdpTestPeer service(kEdge, VoipBackCall::kPort);
    platform::UdpSocket socket;
    const auto stunAddress = platform::SocketAddress::parse(kEdge, kStunPort);
    const auto serviceAddress = platform::SocketAddress::parse(kEdge, VoipBackCall::kPort);
    if (!stun.ok() || !service.ok() || !socket.open() || !stunAddress || !serviceAddress) {
        state.SkipWithError("loopback ports taken");
        return;
    }
    const std::string from = "+8613800005678";
    for (auto _ : state) {
        const size_t before = service.received().size();
        std::string probe("\x00\x01\x00\x00\x21\x12\xa4\x42", 8);
        probe += platform::makeRandomUuid().substr(0, 12);
        mustSucceed(socket.sendTo(*stunAddress, probe), "sending the address probe");
        // The responder answers on the main loop: pump it while waiting.
        std::optional<std::string> answer;
        platform::pumpUntil(
            [&] { return (answer = socket.receiveFrom(*stunAddress, platform::Duration(0))).has_value(); },
            platform::Duration(5));
        const std::string expired = "2026-01-01 00:00:00";
        const std::string text = "INVITE;from=" + from + ";to=+8613800138000;auth=\"auth=" +
                                 StringMD5::MD5Hash(from + expired + std::string(from.rbegin(), from.rend())) +
                                 ";expired=\"" + expired + "\"\";call-id=" + platform::makeRandomUuid() +
                                 ";ua=" + PJSIPManager::sip_user_agent(false) +
                                 ";env=" + VoipUtils::getVoipEnvironmentString() + ";mode=back";
        mustSucceed(socket.sendTo(*serviceAddress, text), "sending to the service");
        platform::pumpUntil([&] { return service.received().size() > before; }, platform::Duration(5));
    }
}
BENCHMARK(BM_BaselinePlainSockets)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
