// Call-back requests against a loopback responder on UDP 5069 of the edge, on the fake
// clock: resends, the result wait, results and their codes, acknowledgements, foreign
// senders and ending a request.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include <optional>

#include "app/foundation/settings/testing/FakeFreeCallEngineClient.h"
#include "app/voip/testing/FakeFreeCallScreensClient.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/voip/EdgeSelector.h"
#include "app/voip/PJSIPManager.h"
#include "app/voip/VoipBackCall.h"
#include "app/voip/tests/FreeCallTestSetup.h"
#include "app/net/testing/FakeActivationClient.h"
#include "app/net/testing/FakeReLoginClient.h"
#include "app/voip/testing/ScopedEdgeSystemLog.h"
#include "app/voip/testing/ScopedBackCallSystemLog.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/StunResponder.h"
#include "platform/net/testserver/UdpTestPeer.h"
#include "platform/sip/testing/ProcessLauncher.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertView.h"

using platform::testing::StunResponder;
using platform::testing::UdpTestPeer;

namespace {

// Writes each callback down as a short string, so a test can compare the whole sequence, order and
// repeats included, in a single check.
struct BackCallHeard : VoipBackCallDelegate {
    std::vector<std::string> events;
    void onBackCallTrying() override { events.push_back("trying"); }
    void onBackCallInfo(const std::optional<VoipUtils::CallInfo>& info) override {
        // A reply with call info gives, for example, "info:125", and one without it plain "info".
        // at() throws if the map lacks "balance", so the key has to be there even when its value
        // is empty.
        events.push_back(info ? "info:" + info->at("balance") : "info");
    }
    void onBackCallSuccess() override { events.push_back("success"); }
    void onBackCallFailWithError(int32_t code) override { events.push_back("error:" + std::to_string(code)); }
};

// Each test has its own edge address: the responder's port is fixed and ctest runs the
// tests of this file side by side.
class VoipBackCallTest : public TempDeviceTest {
    std::optional<ScopedBackCallSystemLog> backCallLog_;
    std::optional<ScopedEdgeSystemLog> edgeLog_;

protected:
    // A failed authentication asks the executor for a re-login as well.
    FakeReLoginClient reLogin_;
    // Activations the server asks for are refused.
    FakeActivationClient activation_;

    // Has to be the first step of a test. The clock, network, user and edge address are in place
    // before the selector is reset, and both servers listen before a request can go out. Its
    // assertions leave only this function, not the test that called it.
    void start(const std::string& edgeHost) {
        host = edgeHost;
        platform::Clock::install(std::make_shared<platform::FakeClock>(1'700'000'000.0));
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        freecall_testing::setFreeCallUser("+8613800005678");
        platform::UserDefaults::standard()->setObjectForKey(platform::Value(host + ":34971"), VOIP_HOST_URL.name);
        edgeLog_.emplace([](const std::string&) {});
        backCallLog_.emplace([](const std::string&) {});
        EdgeSelector::resetInstance();
        stun = std::make_unique<StunResponder>(host, 34971);
        // The request goes to a fixed port, so the peer has to bind that very port on the test's
        // own address; the other responder uses the port written into the stored address above.
        peer = std::make_unique<UdpTestPeer>(host, VoipBackCall::kPort);
        ASSERT_TRUE(stun->ok());
        ASSERT_TRUE(peer->ok());
        // Notes the seconds reported each time a request ends. No call is talked through here, so
        // tests expect a single 0 per ended request.
        screens_.ended = [this](int seconds) { committed.push_back(seconds); };
    }
    void TearDown() override {
        // Ends a request the test left open while the servers, the fake clock and this fixture,
        // which the hook above writes to, still exist. It also runs when no request is left.
        VoipBackCall::hangup();
        peer.reset();
        stun.reset();
        platform::pumpUntilIdle();
        EdgeSelector::resetInstance();
        platform::Clock::install(std::make_shared<platform::RealClock>());
        TempDeviceTest::TearDown();
    }
    // Starts a request and waits for its first datagram; t0 is when it arrived.
    void call() {
        // Datagrams of earlier requests stay in the peer's list, so a new one is recognised by the
        // count going up, not by the list being filled.
        const size_t before = invites().size();
        VoipBackCall::callWithNumberAndDelegate("13800138000", heard);
        ASSERT_TRUE(platform::pumpUntil([&] { return invites().size() > before; }, platform::Duration(5)));
        t0 = invites().back().time;
    }
    std::vector<UdpTestPeer::Received> invites() const { return only("INVITE;"); }
    std::vector<UdpTestPeer::Received> acks() const { return only("ACK;"); }
    // Keeps the datagrams that begin with the given text, in the order received; rfind with
    // position 0 matches only at the start.
    std::vector<UdpTestPeer::Received> only(const std::string& head) const {
        std::vector<UdpTestPeer::Received> out;
        for (const auto& r : peer->received())
            if (r.data.rfind(head, 0) == 0) out.push_back(r);
        return out;
    }
    // Empty once no request is current. Tests therefore build their replies while the request is
    // still running.
    std::string callId() const { return VoipBackCall::current() ? VoipBackCall::current()->callId() : ""; }
    // Moves the fake clock to t0 + `seconds`, running whatever comes due.
    void until(double seconds) {
        // The target is counted from t0, not from the last step: until(2.5) followed by
        // until(17.4) moves the clock by 14.9 seconds. A time already past moves nothing and only
        // runs queued work.
        double left = t0 + seconds - platform::Clock::monotonic();
        if (left > 0) platform::pumpUntil([] { return false; }, platform::Duration(left));
        platform::pumpUntilIdle();
    }
    // Replies from the edge's own address and port, then runs what is queued, so the callbacks are
    // already in heard when this returns.
    void answer(const std::string& text) {
        peer->reply(text);
        platform::pumpUntilIdle();
    }
    // Gives send times relative to t0, so the first of a single request is exactly 0. The fake
    // clock makes exact comparison of the others possible too.
    std::vector<double> sendTimes() const {
        std::vector<double> out;
        for (const auto& r : invites()) out.push_back(r.time - t0);
        return out;
    }

    std::string host;
    std::unique_ptr<StunResponder> stun;
    std::unique_ptr<UdpTestPeer> peer;
    // Held by the fixture, so the events can still be read after the request has ended.
    std::shared_ptr<BackCallHeard> heard = std::make_shared<BackCallHeard>();
    std::vector<int> committed;
    double t0 = 0;
    FakeFreeCallScreensClient screens_;
    FakeFreeCallEngineClient engine_;  // a refused account logs out
};

TEST_F(VoipBackCallTest, WithoutAnAnswerItSendsSixTimesThenFailsWith1009) {
    start(platform::testing::processLoopbackHost(71));
    call();
    // The request as the service reads it: its fields in order, a fresh upper-case call id.
    const std::string invite = invites().front().data;
    // The number was dialled as 13800138000; the request carries it with +86 in front.
    EXPECT_EQ(0u, invite.find("INVITE;from=+8613800005678;to=+8613800138000;auth=\"auth="));
    EXPECT_NE(std::string::npos, invite.find("\";call-id=" + callId() + ";ua=org.example.dialer/"));
    EXPECT_NE(std::string::npos, invite.find(";mode=back"));
    // The length of a UUID in text form: 32 hex digits and 4 hyphens.
    EXPECT_EQ(36u, callId().size());
    EXPECT_EQ(callId(), [&] {
        std::string up = callId();
        // The cast is needed because toupper is undefined for negative char values. An id that
        // this loop leaves unchanged has no lower-case letters.
        for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return up;
    }());

    // Half a second after the sixth send, with nothing reported yet. The failure comes at 6, one
    // more interval after the last send.
    until(5.5);
    EXPECT_EQ((std::vector<double>{0, 1, 2, 3, 4, 5}), sendTimes());
    EXPECT_TRUE(heard->events.empty());
    until(6);
    EXPECT_EQ(std::vector<std::string>{"error:1009"}, heard->events);
    EXPECT_EQ(std::vector<int>{0}, committed);
    EXPECT_EQ(nullptr, VoipBackCall::current());
    // Four more seconds show that the failed request has stopped its timer as well.
    until(10);
    EXPECT_EQ(6u, invites().size());
}

TEST_F(VoipBackCallTest, TryingStopsTheResendsAndTheResultIsAwaitedFifteenSeconds) {
    start(platform::testing::processLoopbackHost(72));
    call();
    until(2.5);
    // Arrives after the sends at 0, 1 and 2, so the one due at 3 must not happen. The wait for the
    // result starts here: 2.5 + 15 = 17.5, hence the checks at 17.4 and 17.5.
    answer("TRYING;call-id=" + callId());
    EXPECT_EQ(std::vector<std::string>{"trying"}, heard->events);
    until(17.4);
    EXPECT_EQ((std::vector<double>{0, 1, 2}), sendTimes());
    EXPECT_EQ(1u, heard->events.size());
    until(17.5);
    EXPECT_EQ((std::vector<std::string>{"trying", "error:1009"}), heard->events);
    EXPECT_EQ(std::vector<int>{0}, committed);
}

TEST_F(VoipBackCallTest, APositiveResultIsAcknowledgedOnceAndTheRequestStays) {
    start(platform::testing::processLoopbackHost(73));
    call();
    answer("TRYING;call-id=" + callId());
    // The id ends at the line break, and the bonus line after it supplies the balance reported
    // before the success.
    answer("result=true;call-id=" + callId() + "\r\nX-Time-Bonus: type=1;balance=125");
    EXPECT_EQ((std::vector<std::string>{"trying", "info:125", "success"}), heard->events);
    ASSERT_EQ(1u, acks().size());
    EXPECT_EQ("ACK;call-id=" + callId(), acks()[0].data);
    // The result timer no longer fails it; the screen ends it.
    until(30);
    EXPECT_EQ(3u, heard->events.size());
    ASSERT_NE(nullptr, VoipBackCall::current());
    EXPECT_TRUE(committed.empty());
    // Success leaves the request current, and nothing is committed until it is hung up.
    VoipBackCall::hangup();
    EXPECT_EQ(std::vector<int>{0}, committed);
}

TEST_F(VoipBackCallTest, NegativeResultsGiveTheirReasonsCodes) {
    start(platform::testing::processLoopbackHost(74));
    struct Row {
        std::string reasonField;
        std::string expected;
    } rows[] = {
        {";reason=Service Unavailable", "error:4004"},
        {";reason=blacklist for abuse", "error:4009"},
        {";reason=badRequest missing to", "error:3004"},
        {";reason=somethingnew", "error:9999"},
        {"", "error:9999"},  // no reason still tells the screen
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reasonField);
        // The listener and the list of ended requests are shared by the five rows, so both start
        // empty for each.
        heard->events.clear();
        committed.clear();
        call();
        // No TRYING comes first: a result is accepted directly. Without a bonus line the info
        // callback still comes, but empty.
        answer("result=false" + row.reasonField + ";call-id=" + callId());
        EXPECT_EQ((std::vector<std::string>{"info", row.expected}), heard->events);
        EXPECT_EQ(std::vector<int>{0}, committed);
        EXPECT_EQ(nullptr, VoipBackCall::current());
    }
    // The peer's list is not cleared between rows, so this is one acknowledgement for each of the
    // five refusals.
    EXPECT_EQ(5u, acks().size());
}

TEST_F(VoipBackCallTest, RepliesFromElsewhereOrForAnotherRequestAreIgnored) {
    start(platform::testing::processLoopbackHost(75));
    // Right port but another address; the peer after it has the right address but another port, as
    // 0 lets the system choose one.
    UdpTestPeer stranger(platform::testing::processLoopbackHost(76), VoipBackCall::kPort);
    UdpTestPeer otherPort(host, 0);
    ASSERT_TRUE(stranger.ok());
    ASSERT_TRUE(otherPort.ok());
    call();
    const uint16_t port = VoipBackCall::current()->localPort();
    // The call id is correct in both datagrams, so only the sender can be the reason they are
    // ignored.
    stranger.sendTo("127.0.0.1", port, "result=true;call-id=" + callId());
    otherPort.sendTo("127.0.0.1", port, "result=true;call-id=" + callId());
    // The edge itself, but another request's id, or a field after the id.
    answer("result=true;call-id=00000000-0000-4000-8000-000000000000");
    answer("result=true;call-id=" + callId() + ";more=1");
    platform::pumpUntilIdle();
    EXPECT_TRUE(heard->events.empty());
    // A valid reply still gets through, which proves that the silence above came from filtering
    // and not from a request that had stopped listening.
    answer("TRYING;call-id=" + callId());
    EXPECT_EQ(std::vector<std::string>{"trying"}, heard->events);
}

TEST_F(VoipBackCallTest, HangingUpBeforeTryingSendsNothingMore) {
    start(platform::testing::processLoopbackHost(77));
    call();
    // Sends at 0 and 1 have gone out by now; the count of two at 20 seconds shows that no other
    // followed.
    until(1.5);
    VoipBackCall::hangup();
    EXPECT_EQ(std::vector<int>{0}, committed);
    until(20);
    EXPECT_EQ(2u, invites().size());
    EXPECT_TRUE(heard->events.empty());
    // The request's log went to the stored log (no upload service here) without its digest.
    ASSERT_TRUE(platform::pumpUntil([] { return ScheduleInternetVisit::getStoredVoipLog().has_value(); },
                                    platform::Duration(5)));
    const std::string log = ScheduleInternetVisit::getStoredVoipLog().value_or("");
    EXPECT_NE(std::string::npos, log.find("--start iOS back call--\n"));
    EXPECT_NE(std::string::npos, log.find("--end iOS back call--\n"));
    // Only the digest is replaced. The field after it stays readable in the log.
    EXPECT_NE(std::string::npos, log.find("auth=\"auth=<redacted>;expired="));
}

TEST_F(VoipBackCallTest, AnAuthenticationFailureAsksToLogInAgainAndEndsTheRequest) {
    start(platform::testing::processLoopbackHost(78));
    call();
    answer("result=false;reason=Authentication Failed;call-id=" + callId());
    platform::pumpUntilIdle();
    // The screen is not left waiting: the request ends as an unknown failure.
    EXPECT_EQ((std::vector<std::string>{"info", "error:9999"}), heard->events);
    EXPECT_EQ(std::vector<int>{0}, committed);
    auto alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ(platform::L("voip_need_register_again"), alerts[0]->message());
    EXPECT_FALSE(platform::UserDefaults::standard()->objectForKey("ZUVI_USER_HAS_LOGIN").boolValue());
    // Closed by its cancel button, so the alert does not outlive the test and the path behind the
    // other button is not taken.
    alerts[0]->dismissWithClickedButtonIndex(alerts[0]->cancelButtonIndex(), false);
}

TEST_F(VoipBackCallTest, ReplyParts) {
    const std::string reply = "result=false;reason=Wait For Result Timeout 2;call-id=ABC\r\nX-Time-Bonus: balance=60";
    EXPECT_EQ("result=false", VoipBackCall::headOf(reply));
    EXPECT_EQ("ABC", VoipBackCall::getCallIdInMsg(reply));
    // Reasons are lower-cased and lose their spaces before the lookup, so "Wait For Result Timeout
    // 2" becomes "waitforresulttimeout2".
    EXPECT_EQ("waitforresulttimeout2", VoipBackCall::getReason(reply));
    EXPECT_EQ(2005, VoipBackCall::errorForReason("waitforresulttimeout2"));
    // The extra x at the end does not prevent the match.
    EXPECT_EQ(2006, VoipBackCall::errorForReason("waitfortryingtimeoutx"));
    EXPECT_EQ(3003, VoipBackCall::errorForReason("transportfailure:tls"));
    EXPECT_EQ(VoipBackCall::kRenewLogin, VoipBackCall::errorForReason("authenticationfailed"));
    // Reverses characters, not bytes: à takes two bytes in UTF-8, and turning those round would
    // break the text.
    EXPECT_EQ("lkjà", VoipBackCall::getReversedString("àjkl"));
}

}  // namespace
