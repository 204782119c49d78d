/*
 * Plays the other side of a call on the loopback: a relay, and a SIP agent on its own queue that
 * answers calls and records their sound. start() builds both, points the phone's stored edge list
 * at the relay and gives the microphone a tone; heardProblem() then looks for that tone in the
 * recording. They share the one Edge held by edge(), which is null until start() succeeds and
 * again after stop(). Agent, media session and recording are reached through onFarSide(), which
 * blocks the caller until the queue has run the step.
 */
#include "tools/phonesim/FarEnd.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/voip/EdgeSelector.h"
#include "app/voip/PJSIPManager.h"
#include "platform/foundation/Value.h"
#include "platform/media/SoundDevice.h"
#include "platform/sip/MediaSession.h"
#include "platform/sip/SipCallAgent.h"
#include "platform/sip/SipQueue.h"
#include "platform/sip/testing/LoopbackRelay.h"

namespace phonesim {

namespace {

// Never an address the tests take (theirs are 127.x.y.z with x of 1 or more, or fixed ones
// below 127.0.0.100).
constexpr const char* kEdge = "127.0.0.170";
constexpr uint16_t kRelayPort = 34970;
constexpr int kSipPort = 5062;
// The service's relay login, which the far person's side uses as any client does.
constexpr const char* kServiceUser = "test-ann";
constexpr const char* kServicePassword = "idling";
// start() feeds this tone to the microphone and heardProblem() searches for the same frequency, so
// both must use this constant.
constexpr double kPhoneToneHz = 1000;

struct Edge {
    std::unique_ptr<platform::testing::LoopbackRelay> relay;
    std::unique_ptr<platform::SipQueue> queue;
    // The far person's side, on its queue only.
    std::unique_ptr<platform::SipCallAgent> agent;
    std::unique_ptr<platform::MediaSession> media;
    // Made once for the Edge, not per call: each call's media session is replaced, while
    // heardProblem() reads this device.
    std::shared_ptr<platform::SoundDevice> ear = std::make_shared<platform::SoundDevice>();
};

std::unique_ptr<Edge>& edge() {
    static std::unique_ptr<Edge> e;
    return e;
}

// Runs `step` on the far side's queue and waits for it (bounded: the queue is the far
// side's own thread, which never waits for the main thread).
template <typename T>
T onFarSide(Edge& e, std::function<T()> step) {
    // The promise is shared with the queued closure, so a step that ends after the wait was given
    // up still has somewhere to put its result.
    auto done = std::make_shared<std::promise<T>>();
    auto result = done->get_future();
    e.queue->async([done, step = std::move(step)] { done->set_value(step()); });
    // A timeout answers T(), which is false for bool: start() then reports that it cannot listen,
    // heardProblem() that nothing was heard. Called from the far queue itself, this would wait out
    // the ten seconds, as the step could not run.
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return T();
    return result.get();
}

}  // namespace

bool FarEnd::start(std::string* error) {
    if (edge()) return true;
    auto e = std::make_unique<Edge>();
    e->relay = std::make_unique<platform::testing::LoopbackRelay>(
        kEdge, kRelayPort, std::vector<platform::testing::LoopbackRelay::Login>{{kServiceUser, kServicePassword}});
    if (!e->relay->ok()) {
        if (error) *error = "the far end's relay cannot listen on " + std::string(kEdge);
        return false;
    }
    e->queue = std::make_unique<platform::SipQueue>("phonesim.far-end");
    Edge* raw = e.get();
    const bool listening = onFarSide<bool>(*raw, [raw] {
        raw->agent = std::make_unique<platform::SipCallAgent>(*raw->queue);
        // Every call the phone places is answered at once, the voice through the relay.
        raw->agent->onIncomingCall = [raw](const platform::SipCallAgent::Incoming& call) {
            // A new call replaces the session of the one before, which is destroyed here on the
            // queue.
            raw->media = std::make_unique<platform::MediaSession>(raw->ear, platform::MediaSession::Role::Controlled,
                                                                  platform::FecParams{true, 7, 5});
            if (!raw->media->allocate({kEdge, kRelayPort, kServiceUser, kServicePassword})) {
                raw->agent->reject(500, "Server Internal Error");
                return;
            }
            raw->agent->ring();
            raw->agent->answer(raw->media->localSdp());
            if (raw->media->start(call.offer)) raw->media->startPacing(*raw->queue);
        };
        return raw->agent->start(kEdge, kSipPort);
    });
    if (!listening) {
        if (error) *error = "the far end cannot listen on " + std::string(kEdge) + ":" + std::to_string(kSipPort);
        e->queue.reset();
        return false;
    }
    // Stored only once relay and agent both listen, so a failed start leaves edge() null and can
    // be tried again.
    edge() = std::move(e);
    // The service lists this edge, and the person's voice is what the phone's microphone
    // hears.
    using platform::Value;
    UserDefaultsCatalogue::write(
        VOIP_EDGE_SERVERS,
        Value::Array{Value(Value::Dictionary{
            {"address", Value(kEdge)}, {"port", Value(int64_t(kRelayPort))}, {"group", Value(int64_t(1))}})});
    // An account name already stored is kept; only a missing or empty one is filled in.
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterAccountName).value_or("").empty())
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipRegisterAccountName, std::string("+8613800005678"));
    PJSIPManager::soundDevice()->setMicrophoneTone(kPhoneToneHz, 0.5);
    return true;
}

std::string FarEnd::heardProblem() {
    auto& e = edge();
    if (!e) return "no far end (farend starts it)";
    const auto users = e->relay->allocatedUsers();
    const auto refused = e->relay->refusedUsers();
    std::string problem;
    if (!refused.empty()) problem += "the relay refused the login of " + refused.front() + "; ";
    // Two are expected because the phone and the far person each allocate on the relay.
    if (users.size() < 2)
        problem += "the relay holds " + std::to_string(users.size()) + " of the call's two allocations; ";
    const bool heard = onFarSide<bool>(*e, [raw = e.get()] {
        auto rec = raw->ear->recording();
        constexpr size_t kWindow = 1600;  // 200 ms
        // Windows overlap by three quarters, so a tone that begins inside one fills a later one:
        // 2000 samples give windows at 0 and 400. Fewer than 1600 samples count as not heard.
        for (size_t at = 0; at + kWindow <= rec.size(); at += kWindow / 4) {
            std::vector<int16_t> window(rec.begin() + long(at), rec.begin() + long(at + kWindow));
            if (platform::SoundDevice::toneShare(window, kPhoneToneHz) > 0.8) return true;
        }
        return false;
    });
    if (!heard) problem += "the far person did not hear the phone's voice; ";
    // Each part ends in "; ", so the last two characters are cut.
    if (!problem.empty()) problem.resize(problem.size() - 2);
    return problem;
}

void FarEnd::stop() {
    auto& e = edge();
    if (!e) return;
    // Session and agent end on their own queue, hence before the queue and the relay are dropped.
    // The phone's edge list and microphone tone stay as start() set them.
    onFarSide<bool>(*e, [raw = e.get()] {
        if (raw->media) raw->media->stop();
        raw->media.reset();
        raw->agent.reset();
        return true;
    });
    e->queue.reset();
    e->relay.reset();
    e.reset();
}

}  // namespace phonesim
