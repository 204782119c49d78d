// Two user agents on loopback, signalling only: a ringing call cancelled by the caller,
// a second caller told the line is busy, and a caller from a host that is not trusted.
// Real time: the stack's own transaction timers are not on the platform clock.
#include <belle-sip/belle-sip.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "platform/dispatch/Pump.h"
#include "platform/sip/SipCallAgent.h"
#include "platform/sip/SipQueue.h"

using platform::SipCallAgent;

namespace {

// The agents share one queue and are created, used and destroyed on it. The test thread learns of
// results through atomics it waits on; the plain strings are written before the event that ends
// such a wait.
class SipCallAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::atomic<int> up{0};
        queue_->async([&] {
            callee_ = std::make_unique<SipCallAgent>(*queue_);
            caller_ = std::make_unique<SipCallAgent>(*queue_);
            other_ = std::make_unique<SipCallAgent>(*queue_);
            // Port 0 lets the system choose, so the callee's real port is read back for target_.
            // If an agent fails to start, up stays 0 and the wait below fails the test.
            if (callee_->start("127.0.0.67", 0) && caller_->start("127.0.0.1", 0) && other_->start("127.0.0.1", 0))
                up = callee_->localPort();
            callee_->onIncomingCall = [this](const SipCallAgent::Incoming& call) {
                ++incoming_;
                from_ = call.fromUri;
                message_ = call.message;
                callee_->ring();
            };
            callee_->onRemoteHangup = [this] { ++remoteHangups_; };
        });
        ASSERT_TRUE(platform::pumpUntil([&] { return up > 0; }, platform::Duration(10)));
        target_ = "sip:callee@127.0.0.67:" + std::to_string(up.load()) + ";transport=tcp";
    }
    void TearDown() override {
        // The agents were built on *queue_, so they go first, on the queue itself, and
        // pumpUntilIdle lets that happen before the queue is destroyed.
        queue_->async([this] {
            callee_.reset();
            caller_.reset();
            other_.reset();
            attached_.reset();
        });
        platform::pumpUntilIdle();
        queue_.reset();
    }
    // Places a call from `agent`; `status` gets the final answer, `ringing` the 180.
    void call(SipCallAgent& agent, std::atomic<int>& status, std::atomic<bool>* ringing = nullptr) {
        // ringing is copied because the parameter is gone by the time the queue runs this. agent
        // and status are references, so the capture reaches the caller's own objects, and status
        // must live until the final answer is in.
        queue_->async([&, ringing] {
            agent.onResponse = [ringing](const SipCallAgent::Response& r) {
                if (ringing && r.status == 180 && r.reason == "Ringing") *ringing = true;
            };
            agent.invite(target_, "sip:8613900001111@127.0.0.1", platform::relayOnlySdp("127.0.0.1", 4000),
                         [&](int s, const std::string&) { status = s; });
        });
    }

    std::unique_ptr<platform::SipQueue> queue_ = std::make_unique<platform::SipQueue>("test.agents");
    std::unique_ptr<SipCallAgent> callee_, caller_, other_, attached_;
    std::string target_;
    std::atomic<int> incoming_{0}, remoteHangups_{0};
    std::string from_, message_;
};

// In the answer counters 0 means that no final answer has come yet, which is what each wait tests
// for. The first call is left ringing on purpose, so that the second meets an occupied line.
TEST_F(SipCallAgentTest, ARingingCallIsCancelledAndASecondCallerHearsBusy) {
    std::atomic<int> status{0};
    std::atomic<bool> ringing{false};
    call(*caller_, status, &ringing);
    ASSERT_TRUE(platform::pumpUntil([&] { return ringing.load(); }, platform::Duration(10)));
    EXPECT_EQ(from_, "sip:8613900001111@127.0.0.1");

    std::atomic<int> busy{0};
    call(*other_, busy);
    ASSERT_TRUE(platform::pumpUntil([&] { return busy != 0; }, platform::Duration(10)));
    EXPECT_EQ(busy, 480);
    // The second caller was turned away by the agent itself: onIncomingCall ran for the first call
    // only.
    EXPECT_EQ(incoming_, 1);

    std::atomic<bool> cancelled{false};
    queue_->async([&] { cancelled = caller_->hangUp(); });
    // The caller's final answer and the callee's hang-up notice travel separately and may come in
    // either order, so the wait needs both.
    ASSERT_TRUE(platform::pumpUntil([&] { return status != 0 && remoteHangups_ == 1; }, platform::Duration(10)));
    EXPECT_TRUE(cancelled);
    // 487 is SIP's answer to an INVITE that was cancelled before it was answered.
    EXPECT_EQ(status, 487);

    // The line is free again: the next call is answered.
    std::atomic<int> again{0};
    // Queued ahead of the next invite, so the answering handler is in place before that call can
    // arrive.
    queue_->async([&] {
        callee_->onIncomingCall = [this](const SipCallAgent::Incoming&) {
            callee_->answer(platform::relayOnlySdp("127.0.0.67", 4002));
        };
    });
    call(*caller_, again);
    ASSERT_TRUE(platform::pumpUntil([&] { return again != 0; }, platform::Duration(10)));
    EXPECT_EQ(again, 200);
}

// The id joins the two user parts, without leading plus and minus signs, to the time. Milliseconds
// follow the seconds without zero padding: 0.007 s adds just 7, 0.25 s adds 250. The failing rows
// tell apart a user part with nothing left (-4), a scheme other than sip or sips (-2) and a
// missing @ (-3).
TEST(CallIdTest, NamesThePartiesAndTheTime) {
    const double s = 1700000000;
    struct Row {
        const char* from;
        const char* to;
        double now;
        int result;
        const char* id;
    } rows[] = {
        {"sip:+123@a.test", "sip:456@b.test", s + 0.007, 0, "123_456_17000000007"},
        {"sips:-+8613900001111@a", "sip:+-13800001234@b", s + 0.25, 0, "8613900001111_13800001234_1700000000250"},
        {"sip:+++@a.test", "sip:456@b.test", s, -4, ""},
        {"tel:+123", "sip:456@b.test", s, -2, ""},
        {"sip:a.test", "sip:456@b.test", s, -3, ""},
    };
    for (const auto& r : rows) {
        std::string id;
        EXPECT_EQ(platform::partiesCallId(r.from, r.to, r.now, id), r.result) << r.from;
        if (r.result == 0) {
            EXPECT_EQ(id, r.id);
        }
    }
    std::string longId;
    ASSERT_EQ(
        platform::partiesCallId("sip:" + std::string(40, '1') + "@a", "sip:" + std::string(40, '2') + "@b", s, longId),
        0);
    // The two numbers and the separator between them already make 40 + 1 + 40 = 81 characters, so
    // the id is cut to 63.
    EXPECT_EQ(longId.size(), 63u);
}

// A new call carries the parties' Call-ID; a re-INVITE keeps the call; our answer to the
// far side's BYE carries the headers asked for, and a refusal its own reason phrase.
TEST_F(SipCallAgentTest, CallIdAndByeAnswerHeadersAndRefusalPhrase) {
    std::atomic<bool> answeredBye{false};
    std::string byeAnswer;
    queue_->async([this, &answeredBye, &byeAnswer] {
        callee_->onIncomingCall = [this](const SipCallAgent::Incoming& call) {
            message_ = call.message;
            callee_->answer(platform::relayOnlySdp("127.0.0.67", 4002));
        };
        callee_->onByeAnswered = [&](const SipCallAgent::Response& r) {
            // The text is stored before the flag is raised, because the test thread reads it as
            // soon as it sees the flag.
            byeAnswer = r.message;
            answeredBye = true;
        };
        caller_->byeAnswerHeaders = [] { return SipCallAgent::Headers{{"X-Call-Quality", "loss=30"}}; };
    });
    std::atomic<int> status{0};
    call(*caller_, status);
    ASSERT_TRUE(platform::pumpUntil([&] { return status != 0; }, platform::Duration(10)));
    ASSERT_EQ(status, 200);
    // Only the start of the Call-ID is compared, since the rest depends on the time of the call.
    EXPECT_NE(message_.find("Call-ID: 8613900001111_callee_"), std::string::npos) << message_;

    // The far side offers again inside the call: answered with 200 and the caller's SDP,
    // or refused with 488; the call goes on either way.
    std::atomic<int> reinvited{0}, refusedAgain{0};
    std::string reoffer, reanswer;
    queue_->async([&, this] {
        // What this handler returns becomes the SDP of the 200, so the callee should get port 4000
        // back while the caller sees the offered 4004.
        caller_->onReinvite = [&](const std::string& offer) {
            reoffer = offer;
            return platform::relayOnlySdp("127.0.0.1", 4000);
        };
        callee_->reinvite(platform::relayOnlySdp("127.0.0.67", 4004), [&](int st, const std::string& answer) {
            reanswer = answer;
            reinvited = st;
        });
    });
    ASSERT_TRUE(platform::pumpUntil([&] { return reinvited != 0; }, platform::Duration(10)));
    EXPECT_EQ(reinvited, 200);
    EXPECT_NE(reoffer.find("4004"), std::string::npos);
    EXPECT_NE(reanswer.find("m=audio 4000 "), std::string::npos) << reanswer;
    queue_->async([&, this] {
        // A handler that returns no SDP refuses the offer, which the far side sees as 488.
        caller_->onReinvite = [](const std::string&) { return std::string(); };
        callee_->reinvite(platform::relayOnlySdp("127.0.0.67", 4004),
                          [&](int st, const std::string&) { refusedAgain = st; });
    });
    ASSERT_TRUE(platform::pumpUntil([&] { return refusedAgain != 0; }, platform::Duration(10)));
    EXPECT_EQ(refusedAgain, 488);

    // The callee hangs up, so the caller answers the BYE and adds its byeAnswerHeaders. That the
    // BYE is answered at all also shows that the refused re-INVITE did not end the call.
    queue_->async([this] { callee_->hangUp(); });
    ASSERT_TRUE(platform::pumpUntil([&] { return answeredBye.load(); }, platform::Duration(10)));
    EXPECT_NE(byeAnswer.find("X-Call-Quality: loss=30\r\n"), std::string::npos) << byeAnswer;

    std::atomic<int> refused{0};
    std::string phrase;
    // The same two agents are used again, which works because the BYE has ended the earlier call.
    // The phrase given to reject has to arrive in place of the usual "Forbidden" of a 403.
    queue_->async([this, &phrase, &refused] {
        callee_->onIncomingCall = [this](const SipCallAgent::Incoming&) {
            callee_->reject(403, "Authentication Failed");
        };
        caller_->onResponse = [&phrase](const SipCallAgent::Response& r) { phrase = r.reason; };
        caller_->invite(target_, "sip:8613900001111@127.0.0.1", platform::relayOnlySdp("127.0.0.1", 4000),
                        [&refused](int st, const std::string&) { refused = st; });
    });
    ASSERT_TRUE(platform::pumpUntil([&] { return refused != 0; }, platform::Duration(10)));
    EXPECT_EQ(refused, 403);
    EXPECT_EQ(phrase, "Authentication Failed");
}

TEST_F(SipCallAgentTest, OnlyTheTrustedHostMayCall) {
    queue_->async([this] { callee_->trustedHost = "127.0.0.99"; });
    std::atomic<int> status{0};
    call(*caller_, status);
    ASSERT_TRUE(platform::pumpUntil([&] { return status != 0; }, platform::Duration(10)));
    EXPECT_EQ(status, 403);
    EXPECT_EQ(incoming_, 0);
}

// An agent that goes while its call is up deletes the call's dialog; the stack tells the
// provider's listeners of that on the loop's next turn and reads the provider then. So the
// provider, here one the test made, attached and lets go of at the same moment, lives
// until that news has been told (it was freed first, and the news read freed memory).
struct ProviderWatch {
    std::atomic<bool> dialogEndTold{false};
    // -1 while the provider lives; on its destruction 1 if the dialog's end had been told by then,
    // 0 if not.
    std::atomic<int> goneAfterTheNews{-1};
};

TEST_F(SipCallAgentTest, AnAgentLeavingDuringACallKeepsItsProviderUntilTheStackIsDone) {
    static ProviderWatch watch;  // the stack may still tell it after a failed test
    // The static keeps its values when the test is repeated in one process, so both are set back
    // here.
    watch.dialogEndTold = false;
    watch.goneAfterTheNews = -1;
    std::atomic<int> port{0};
    belle_sip_listener_t* listener = nullptr;
    belle_sip_provider_t* provider = nullptr;
    queue_->async([&] {
        auto* lp = belle_sip_stack_create_listening_point(queue_->stack(), "127.0.0.68",
                                                          BELLE_SIP_LISTENING_POINT_RANDOM_PORT, "TCP");
        if (!lp) return;
        // The test's own reference, held until the port has been read below.
        belle_sip_object_ref(lp);
        provider = belle_sip_stack_create_provider(queue_->stack(), lp);
        belle_sip_listener_callbacks_t cbs{};
        cbs.process_dialog_terminated = [](void* w, const belle_sip_dialog_terminated_event_t*) {
            static_cast<ProviderWatch*>(w)->dialogEndTold = true;
        };
        listener = belle_sip_listener_create_from_callbacks(&cbs, &watch);
        belle_sip_provider_add_sip_listener(provider, listener);
        // A weak reference does not keep the provider alive; its callback runs when the provider
        // is destroyed, and that is the moment at which dialogEndTold is sampled.
        belle_sip_object_weak_ref(
            provider,
            [](void* w, belle_sip_object_t*) {
                auto* watch = static_cast<ProviderWatch*>(w);
                watch->goneAfterTheNews = watch->dialogEndTold ? 1 : 0;
            },
            &watch);
        attached_ = std::make_unique<SipCallAgent>(*queue_);
        attached_->attach(provider);
        attached_->onIncomingCall = [this](const SipCallAgent::Incoming&) {
            attached_->answer(platform::relayOnlySdp("127.0.0.68", 4006));
        };
        // Set after the provider is attached and the handler installed, so the test thread calls
        // only when the agent can answer. It stays 0 if no listening point could be made.
        port = belle_sip_listening_point_get_port(lp);
        belle_sip_object_unref(lp);
    });
    ASSERT_TRUE(platform::pumpUntil([&] { return port > 0; }, platform::Duration(10)));
    std::atomic<int> status{0};
    // Invites directly because call() always dials target_, the fixture's callee.
    queue_->async([&] {
        caller_->invite("sip:callee@127.0.0.68:" + std::to_string(port.load()) + ";transport=tcp",
                        "sip:8613900001111@127.0.0.1", platform::relayOnlySdp("127.0.0.1", 4000),
                        [&](int s, const std::string&) { status = s; });
    });
    ASSERT_TRUE(platform::pumpUntil([&] { return status != 0; }, platform::Duration(10)));
    ASSERT_EQ(status, 200);

    // Both releases happen in one turn of the loop, so the news of the dialog's end is still to
    // come when the test's reference goes. The agent has to keep the provider alive until then.
    queue_->async([this, provider] {
        attached_.reset();
        belle_sip_object_unref(provider);
    });
    ASSERT_TRUE(platform::pumpUntil([] { return watch.goneAfterTheNews != -1; }, platform::Duration(10)));
    EXPECT_TRUE(watch.dialogEndTold);
    EXPECT_EQ(watch.goneAfterTheNews, 1);
    // Released only after the provider is gone, as the provider reports to this listener.
    queue_->async([listener] { belle_sip_object_unref(listener); });
}

}  // namespace
