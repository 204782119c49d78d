/*
 * Follows preference values from memory to their plist files and back, by explicit synchronising,
 * delayed saving, writes at the end of a turn and process exit. The fixture installs a fake clock,
 * so the save delay passes only when a test advances it. Dropping the suites with resetAll()
 * stands in for a restart: what is read afterwards has to come from disk. The last two tests are a
 * pair, one starting this same program as a child to run the other.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <thread>

#include "platform/foundation/testing/TempDevice.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

extern char** environ;

using platform::UserDefaults;
using platform::Value;

class UserDefaultsTest : public TempDeviceTest {
protected:
    // The base goes first because it resets the defaults and sets the home folder; the clock is in
    // place before the test body changes a value.
    void SetUp() override {
        TempDeviceTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
    }
    void TearDown() override {
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    // Shared with the installed clock, so that a test can move the time the code under test sees.
    std::shared_ptr<platform::FakeClock> clock_;
};

TEST_F(UserDefaultsTest, StoresReadsAndRemoves) {
    auto d = UserDefaults::standard();
    ASSERT_TRUE(d);
    // Both calls give the same object, so a change made through one handle shows through the
    // other.
    EXPECT_EQ(d, UserDefaults::standard());
    EXPECT_TRUE(d->setObjectForKey(Value::Array{1, "a"}, "list"));
    EXPECT_EQ(Value(Value::Array{1, "a"}), d->objectForKey("list"));
    // Storing a null value removes the key.
    EXPECT_TRUE(d->setObjectForKey(Value(), "list"));
    EXPECT_TRUE(d->objectForKey("list").isNull());
    // A null inside a container is refused, and nothing is left under the key.
    EXPECT_FALSE(d->setObjectForKey(Value::Array{Value()}, "bad"));
    EXPECT_FALSE(d->hasStoredValue("bad"));
}

TEST_F(UserDefaultsTest, SuitesAreSeparateFilesUnderPreferences) {
    auto group = UserDefaults::suite("group.com.dialer.shared");
    ASSERT_TRUE(group);
    group->setObjectForKey("1", "isVoipOn");
    EXPECT_TRUE(UserDefaults::standard()->objectForKey("isVoipOn").isNull());
    ASSERT_TRUE(group->synchronize());
    EXPECT_EQ(home_ + "/Library/Preferences/group.com.dialer.shared.plist", group->path());
    EXPECT_EQ(Value("1"), (*platform::PropertyList::readFile(group->path()))["isVoipOn"]);
    // The suite name becomes a file name, so an empty name, the parent folder and a name with a
    // slash give no suite.
    for (const char* bad : {"", "..", "a/b"}) EXPECT_EQ(nullptr, UserDefaults::suite(bad)) << bad;
}

TEST_F(UserDefaultsTest, SynchronizedValuesSurviveARestart) {
    UserDefaults::standard()->setObjectForKey(7, "n");
    ASSERT_TRUE(UserDefaults::standard()->synchronize());
    // Set after the last synchronize() and with the clock standing still, so it hasn't reached the
    // file when the suites are dropped.
    UserDefaults::standard()->setObjectForKey(8, "unsaved");
    UserDefaults::resetAll();  // the process ends abruptly
    EXPECT_EQ(Value(7), UserDefaults::standard()->objectForKey("n"));
    EXPECT_TRUE(UserDefaults::standard()->objectForKey("unsaved").isNull());
}

TEST_F(UserDefaultsTest, WritesOnItsOwnScheduleAfterTheDelay) {
    auto d = UserDefaults::standard();
    d->setObjectForKey("v", "k");
    // The two steps bracket the delay: after 4.9 seconds nothing is due, after 5.1 in total the
    // file is written.
    clock_->advance(platform::Duration(4.9));
    UserDefaults::saveDueSuites();
    EXPECT_FALSE(platform::Files::exists(d->path()));
    clock_->advance(platform::Duration(0.2));
    UserDefaults::saveDueSuites();
    ASSERT_TRUE(platform::Files::exists(d->path()));
    EXPECT_EQ(Value("v"), (*platform::PropertyList::readFile(d->path()))["k"]);
}

TEST_F(UserDefaultsTest, ChangesOfOneTurnAreOnDiskInOneWriteWhenTheTurnEnds) {
    UserDefaults::setWritesAtEndOfTurn(true);
    // The setting is static and would carry over into later tests. The destructor switches it off
    // on each way out, including the early return of a failed ASSERT.
    struct Off {
        ~Off() { UserDefaults::setWritesAtEndOfTurn(false); }
    } off;
    auto d = UserDefaults::standard();
    for (int i = 0; i < 100; ++i) d->setObjectForKey(i, "k" + std::to_string(i));
    // Keys k0 to k99 were set, so taking k0 out leaves the 99 counted below.
    d->removeObjectForKey("k0");
    EXPECT_FALSE(platform::Files::exists(d->path()));  // nothing written during the turn
    ASSERT_TRUE(platform::pumpUntilIdle());
    // No clock advanced: a crash now loses nothing.
    UserDefaults::resetAll();
    d = UserDefaults::standard();
    EXPECT_TRUE(d->objectForKey("k0").isNull());
    EXPECT_EQ(Value(99), d->objectForKey("k99"));
    EXPECT_EQ(99u, d->dictionaryRepresentation().size());
    // A suite forgotten with its write still queued is not written by it.
    d->setObjectForKey("lost", "k1");
    UserDefaults::resetAll();
    ASSERT_TRUE(platform::pumpUntilIdle());
    // The loop stored 1 under k1, and that is still the value on disk.
    EXPECT_EQ(Value(1), UserDefaults::standard()->objectForKey("k1"));
}

TEST_F(UserDefaultsTest, RegisteredAndGlobalDefaultsAreFallbacks) {
    auto d = UserDefaults::standard();
    d->registerDefaults({{"k", 1}});
    EXPECT_EQ(Value(1), d->objectForKey("k"));
    d->setObjectForKey(2, "k");
    EXPECT_EQ(Value(2), d->objectForKey("k"));
    platform::Device::setPreferredLanguages({"en-US", "zh-Hans"});
    EXPECT_EQ(Value("en-US"), d->objectForKey("AppleLanguages").at(0));
    ASSERT_TRUE(d->synchronize());
    // The language list comes from the device settings on reading and must not be saved as if it
    // had been set here.
    EXPECT_FALSE(platform::PropertyList::readFile(d->path())->contains("AppleLanguages"));
}

TEST_F(UserDefaultsTest, ConcurrentWritersAndReaders) {
    auto d = UserDefaults::standard();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([d, t] {
            for (int i = 0; i < 200; ++i) {
                // Each thread writes a key of its own, so the final value of each is 199 whatever
                // the interleaving. All four read k0 while the first thread is changing it.
                d->setObjectForKey(i, "k" + std::to_string(t));
                (void)d->objectForKey("k0");
                if (i % 50 == 0) d->synchronize();
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(Value(199), d->objectForKey("k" + std::to_string(t)));
}

// Run in a child process by ValuesWrittenByOneProcessAreReadByTheNext: writes without
// synchronising and exits normally.
TEST(UserDefaultsChild, WriteAndExit) {
    // In an ordinary run of all tests the variable isn't set and this test skips itself.
    if (!std::getenv("DIALER_DEFAULTS_CHILD")) GTEST_SKIP() << "only run as a child process";
    UserDefaults::standard()->setObjectForKey("from the child", "greeting");
    UserDefaults::suite("group.test")->setObjectForKey(Value::Dictionary{{"n", 3}}, "shared");
}

TEST_F(UserDefaultsTest, ValuesWrittenByOneProcessAreReadByTheNext) {
    std::string homeVar = "DIALER_DEVICE_DIR=" + home_;
    std::string self = "/proc/self/exe";
    std::vector<std::string> args = {self, "--gtest_filter=UserDefaultsChild.WriteAndExit"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which therefore must not change or grow before
    // the child is started. A null pointer ends the list.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = {homeVar, "DIALER_DEFAULTS_CHILD=1"};
    for (char** e = environ; *e; ++e) {
        // An inherited device folder is left out, so that the child finds only the one set for
        // this test.
        if (std::string(*e).rfind("DIALER_DEVICE_DIR=", 0) != 0) envStrings.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // The path is resolved before the new program image replaces the child's, so it still names
    // this test program.
    ASSERT_EQ(0, posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()));
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    // The exit code has a meaning only if the child ended by itself and not through a signal.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(0, WEXITSTATUS(status));

    // Forgets what this process has loaded, so that the reads below go to the files the child
    // left.
    UserDefaults::resetAll();
    EXPECT_EQ(Value("from the child"), UserDefaults::standard()->objectForKey("greeting"));
    EXPECT_EQ(Value(3), UserDefaults::suite("group.test")->objectForKey("shared")["n"]);
}
