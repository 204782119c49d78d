/*
 * Exercises the scripted calls and dial links from the device side and checks what the listening
 * centres hear. Events arrive on another thread, so the tests script a sequence, pump until idle
 * and then read what a Heard recorder collected. Call lists and link answers come back directly
 * and are checked without pumping. Calls and link settings are shared by the whole process, so the
 * fixture resets both after each test.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Pump.h"
#include "platform/telephony/CallCenter.h"

using namespace platform;

namespace {

// Records the events one centre hears and the thread they arrive on.
struct Heard {
    // The handler appends on the telephony thread while the test body reads from its own, so both
    // fields are touched only under this lock.
    Mutex mutex;
    std::vector<std::string> events GUARDED_BY(mutex);
    bool onMainThread GUARDED_BY(mutex) = false;

    // Must be called on the test's main thread, because the caller's thread id is taken as the
    // main one. The returned handler keeps a bare pointer to this object, so each test declares
    // its Heard before the centre, and the centre is destroyed first.
    CallCenter::Handler handler() {
        const auto main = std::this_thread::get_id();
        return [this, main](const CTCall& call) {
            MutexLock lock(mutex);
            events.push_back(call.callID + " " + call.callState);
            if (std::this_thread::get_id() == main) onMainThread = true;
        };
    }
    // Returns a copy, so the caller can compare it after the lock is released.
    std::vector<std::string> all() {
        MutexLock lock(mutex);
        return events;
    }
};

class CallCenterTest : public ::testing::Test {
protected:
    void TearDown() override {
        PhoneCalls::resetForTesting();
        DialLinks::resetToDefaults();
    }
};

}  // namespace

TEST_F(CallCenterTest, EventsReachEveryCentreInOrderOffTheMainThread) {
    Heard first, second;
    CallCenter a, b;
    a.setCallEventHandler(first.handler());
    b.setCallEventHandler(second.handler());

    const std::string out = PhoneCalls::dial("10086");
    PhoneCalls::connect(out);
    // The call's state changes at once and only the event is queued, so this holds before any
    // pumping.
    EXPECT_EQ(1u, a.currentCalls().size());
    PhoneCalls::disconnect(out);
    const std::string in = PhoneCalls::incoming("13800138000");
    PhoneCalls::disconnect(in);
    // An unknown id queues no event, which is why the expected list below has five entries and not
    // six.
    PhoneCalls::connect("no-such-call");  // nothing
    ASSERT_TRUE(pumpUntilIdle());

    const std::vector<std::string> expected{out + " CTCallStateDialing", out + " CTCallStateConnected",
                                            out + " CTCallStateDisconnected", in + " CTCallStateIncoming",
                                            in + " CTCallStateDisconnected"};
    EXPECT_EQ(expected, first.all());
    EXPECT_EQ(expected, second.all());
    {
        // The flag has no locking accessor, so it is read under the recorder's own mutex.
        MutexLock lock(first.mutex);
        EXPECT_FALSE(first.onMainThread);
    }
    EXPECT_TRUE(a.currentCalls().empty());
    // The number can still be looked up after the call has ended and left currentCalls().
    EXPECT_EQ("13800138000", PhoneCalls::numberOf(in));
}

TEST_F(CallCenterTest, ARemovedHandlerOrAGoneCentreHearsNothing) {
    Heard heard, gone;
    CallCenter centre;
    centre.setCallEventHandler(heard.handler());
    {
        CallCenter shortLived;
        shortLived.setCallEventHandler(gone.handler());
        PhoneCalls::dial("10086");  // queued, maybe not yet run, when the centre goes
    }
    centre.setCallEventHandler(nullptr);
    PhoneCalls::dial("10010");
    ASSERT_TRUE(pumpUntilIdle());
    // The centre's destructor waited for the queued event, so the first dial was heard
    // before the handler went; the gone centre heard it at most before it went.
    ASSERT_EQ(1u, heard.all().size());
    EXPECT_NE(std::string::npos, heard.all()[0].find("Dialing"));
    EXPECT_LE(gone.all().size(), 1u);
}

TEST_F(CallCenterTest, DialLinksAreRecordedAndRefusable) {
    struct Case {
        bool hasTelephony, refuses;
        std::string url;
        bool canOpen, opened;
    };
    const std::vector<Case> cases = {
        {true, false, "tel://10086", true, true},
        {true, false, "telprompt://10086", true, true},
        {true, false, "http://example.invalid", false, false},
        {true, false, "tel:10086", false, false},
        {true, true, "tel://10086", true, false},     // the dialler declines
        {false, false, "tel://10086", false, false},  // no telephony
        {false, false, "telprompt://10086", false, false},
    };
    for (const auto& c : cases) {
        // Also clears the recorded links, so each case finds exactly one entry, its own.
        DialLinks::resetToDefaults();
        DialLinks::setHasTelephony(c.hasTelephony);
        DialLinks::setRefusesLinks(c.refuses);
        EXPECT_EQ(c.canOpen, DialLinks::canOpenURL(c.url)) << c.url;
        EXPECT_EQ(c.opened, DialLinks::openURL(c.url)) << c.url;
        // Links that were turned down are recorded too, with accepted false.
        ASSERT_EQ(1u, DialLinks::opened().size());
        EXPECT_EQ(c.url, DialLinks::opened()[0].url);
        EXPECT_EQ(c.opened, DialLinks::opened()[0].accepted);
    }
}

TEST_F(CallCenterTest, APhoneThatPlaysItsPartDialsAcceptedLinks) {
    Heard heard;
    CallCenter centre;
    centre.setCallEventHandler(heard.handler());

    DialLinks::openURL("tel://10086");  // off by default: tests script the events
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_TRUE(heard.all().empty());

    PhoneCalls::setDialsAcceptedLinks(true);
    DialLinks::setRefusesLinks(true);
    DialLinks::openURL("tel://10086");
    DialLinks::setRefusesLinks(false);
    DialLinks::openURL("telprompt://%2B86%20138-0013-8000");
    ASSERT_TRUE(pumpUntilIdle());
    // Of the three links only the last one dials: the first came before dialling was switched on
    // and the second was refused.
    ASSERT_EQ(1u, heard.all().size());
    const auto live = PhoneCalls::liveCalls();
    ASSERT_EQ(1u, live.size());
    // The percent escapes are decoded, %2B to "+" and %20 to a space, while the hyphens stay.
    EXPECT_EQ("+86 138-0013-8000", live[0].number);
    EXPECT_EQ(CTCallStateDialing, live[0].callState);

    const std::string in = PhoneCalls::incoming("13800138000");
    PhoneCalls::connect(live[0].callID);
    ASSERT_EQ(2u, PhoneCalls::liveCalls().size());
    // The list runs oldest first and connecting a call does not move it, so the incoming call is
    // second until the first one ends.
    EXPECT_EQ(in, PhoneCalls::liveCalls()[1].callID);
    EXPECT_EQ(CTCallStateConnected, PhoneCalls::liveCalls()[0].callState);
    PhoneCalls::disconnect(live[0].callID);
    EXPECT_EQ(in, PhoneCalls::liveCalls().at(0).callID);
}

TEST_F(CallCenterTest, NumberOfALink) {
    // A malformed escape is kept as written: "%2" lacks a digit and "%zz" is not hexadecimal.
    // Valid escapes decode byte by byte, so %E5%BC%A0 gives the three UTF-8 bytes of one
    // character. A comma is part of the number.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tel://10086", "10086"},
        {"telprompt://10086,123", "10086,123"},
        {"tel://%2", "%2"},
        {"tel://1%zz", "1%zz"},
        {"http://10086", ""},
        {"tel:10086", ""},
        {"tel://%E5%BC%A0", "\xE5\xBC\xA0"},
    };
    for (const auto& [url, number] : cases) EXPECT_EQ(number, PhoneCalls::numberOfLink(url)) << url;
}
