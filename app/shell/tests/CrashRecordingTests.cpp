/*
 * Crashes forked child processes with signals and uncaught exceptions, then reads from the parent
 * what the handler left on disk. The device folder that TempDeviceTest provides is the only
 * channel between the two, since a child's memory is gone once it dies. The handler is attached
 * inside the child's statement, so the parent's own signal and terminate handling stays as it was.
 * Each check therefore comes after the child has ended, and an absent record reads as an empty
 * dictionary.
 */
#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/shell/ZVUncaughtExceptionHandler.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/testing/TempDevice.h"

using platform::Value;

namespace {

// Throws past a function that lets nothing out: the terminate handler sees the exception
// (the death test itself would catch one thrown straight from its statement).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wterminate"
template <class E>
void throwUncaught(E e) {
    // Leaving a noexcept function by exception calls std::terminate while the exception is still
    // current, so the handler can inspect it. What is thrown has the static type E, so the
    // argument must be passed as its own type and not as a base.
    [&]() noexcept { throw e; }();
}
#pragma GCC diagnostic pop

// Sits in the unnamed namespace, which is why the recorded type name is expected with the
// "(anonymous namespace)::" qualifier.
struct CustomFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class CrashRecordingTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // Forked children share this test's device folder.
        GTEST_FLAG_SET(death_test_style, "fast");
        // These two values come back as "device" and "app_name" in expectFixedEntries; change them
        // together.
        platform::Device::setMachineName("iPhone6,2");
        platform::Device::setBundleIdentifier("com.example.dialer");
    }
    void TearDown() override {
        ZVUncaughtExceptionHandler::detachHandler();
        TempDeviceTest::TearDown();
    }
    Value::Dictionary record() {
        // A missing file and a file that holds no dictionary both give an empty one, so a test
        // fails on its entry count instead of dereferencing nothing.
        auto v = platform::PropertyList::readFile(ZVUncaughtExceptionHandler::recordPath());
        return v && v->isDictionary() ? v->dictionaryValue() : Value::Dictionary{};
    }
    static std::string text(const Value::Dictionary& d, const char* key) {
        auto it = d.find(key);
        return it != d.end() && it->second.isString() ? it->second.stringValue() : "<missing>";
    }
    void expectFixedEntries(const Value::Dictionary& r) {
        // Seven entries are compared here. The other two, "abstract" and "detail", differ from
        // crash to crash and are left to the caller.
        EXPECT_EQ(9u, r.size());
        EXPECT_EQ("iPhone6,2", text(r, "device"));
        EXPECT_EQ(BuildInfo::kBuildNumber, text(r, "app_version"));
        EXPECT_EQ("Apple", text(r, "manufacturer"));
        EXPECT_EQ("iOS 8.4", text(r, "os_version"));
        EXPECT_EQ("iOS", text(r, "os_name"));
        EXPECT_EQ("com.example.dialer", text(r, "app_name"));
        // Only a lower bound, because the child crashes at whatever time the test runs.
        EXPECT_GT(std::stoll(text(r, "timestamp")), 1'600'000'000LL);
    }
};

TEST_F(CrashRecordingTest, AbstractFollowsWhatTheFailureNames) {
    struct Case {
        std::string name, reason, abstract;
    } cases[] = {
        {"NSRangeException", "index 3 beyond bounds", "NSRangeException: index 3 beyond bounds"},
        {"", "index 3 beyond bounds", "Caused by: index 3 beyond bounds"},
        {"", "", "???"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.abstract, ZVUncaughtExceptionHandler::abstractFor(c.name, c.reason));
}

TEST_F(CrashRecordingTest, SegmentationFaultLeavesTheNineEntries) {
    // KilledBySignal demands that the signal itself ends the child. The handler must therefore
    // write its record and still let the process die of SIGSEGV; ending with an exit code would
    // fail here.
    EXPECT_EXIT(
        {
            ZVUncaughtExceptionHandler::attachHandler();
            raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "");
    auto r = record();
    expectFixedEntries(r);
    EXPECT_EQ("UncaughtSignalException: Signal 11 was raised.", text(r, "abstract"));
    EXPECT_NE(std::string::npos, text(r, "detail").find('\n'));  // the stack, one frame per line
    EXPECT_FALSE(platform::Files::exists(ZVUncaughtExceptionHandler::recordPath() + ".tmp"));
}

// The terminate path ends in abort, hence SIGABRT. The abstract must still name the exception: a
// record written for signal 6 on top of the first one would fail the comparison below.
TEST_F(CrashRecordingTest, UncaughtExceptionRecordsItsTypeAndMessage) {
    EXPECT_EXIT(
        {
            ZVUncaughtExceptionHandler::attachHandler();
            throwUncaught(CustomFailure("the database is gone"));
        },
        testing::KilledBySignal(SIGABRT), "");
    auto r = record();
    expectFixedEntries(r);
    EXPECT_EQ("(anonymous namespace)::CustomFailure: the database is gone", text(r, "abstract"));
    EXPECT_FALSE(text(r, "detail").empty());
}

TEST_F(CrashRecordingTest, TwoCrashesKeepTheSecondAndTheNextBackgroundReportsIt) {
    EXPECT_EXIT(
        {
            ZVUncaughtExceptionHandler::attachHandler();
            throwUncaught(std::logic_error("first"));
        },
        testing::KilledBySignal(SIGABRT), "");
    // This child starts with the first child's record already on disk, so the handler has to
    // replace an existing file. SIGFPE is signal 8, which tells the two records apart.
    EXPECT_EXIT(
        {
            ZVUncaughtExceptionHandler::attachHandler();
            raise(SIGFPE);
        },
        testing::KilledBySignal(SIGFPE), "");
    EXPECT_EQ("UncaughtSignalException: Signal 8 was raised.", text(record(), "abstract"));
    // A later run turns the record into a usage record and removes it.
    DialerUsageRecord::recordCrashReport();
    EXPECT_FALSE(platform::Files::exists(ZVUncaughtExceptionHandler::recordPath()));
}

TEST_F(CrashRecordingTest, WithoutTheHandlersAFailureLeavesNoRecord) {
    EXPECT_DEATH(raise(SIGSEGV), "");  // however the default (or the sanitizer) ends it
    EXPECT_FALSE(platform::Files::exists(ZVUncaughtExceptionHandler::recordPath()));
}

TEST_F(CrashRecordingTest, WriteToAClosedSocketDoesNotEndTheProcess) {
    // By default a write to a socket whose peer is closed raises SIGPIPE and kills the process.
    // The exit code tells the outcomes apart: 0 for a write that failed with EPIPE, 1 for any
    // other result of the write, 2 when the socket pair could not be made.
    EXPECT_EXIT(
        {
            ZVUncaughtExceptionHandler::attachHandler();
            int fds[2];
            if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) _exit(2);
            close(fds[1]);
            ssize_t n = write(fds[0], "x", 1);
            _exit(n < 0 && errno == EPIPE ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_FALSE(platform::Files::exists(ZVUncaughtExceptionHandler::recordPath()));
}

}  // namespace
