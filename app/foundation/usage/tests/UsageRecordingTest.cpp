/*
 * Checks what becomes of a record between the recorder call and its stored form, and which
 * strategy is in force after good, bad and replaced files. Most of the tests write a strategy
 * file, start the recorder, record, settle and then decode the pools in UsageSettings; the
 * strategy tests question UsageStrategyController directly. Nothing here calls send, so records
 * stay in the pool they were first put in. The exit test is the exception in form: it runs its
 * body in a child process and learns the result through a file.
 */
#include <atomic>
#include <cmath>
#include <thread>

#include "UsageFixture.h"
#include "app/foundation/usage/UsageStrategyController.h"
#include "platform/dispatch/Queue.h"

using platform::Value;

namespace {
// An entry that cannot be unarchived fails the test and is left out, which shifts the later ones.
// Callers therefore assert the size before they use an index.
std::vector<UsageRecord> decode(const Value::Array& list) {
    std::vector<UsageRecord> out;
    for (const auto& v : list) {
        auto r = UsageRecord::unarchive(v.dataValue());
        EXPECT_TRUE(r);
        if (r) out.push_back(*r);
    }
    return out;
}
}  // namespace

// A pool carries the name of its strategy. Sampling of 0 or below stores nothing, 100 and above
// stores every record, and a rule without sampling stores too. The rule without a path must not
// disturb the others.
TEST_F(UsageTest, SamplingAndStrategyDecideWhereARecordIsStored) {
    writeStrategy(R"(<Usage>
      <UploadStrategy>
        <Strategy name="default" wifi="15" mobile="1440"/>
        <Strategy name="daily" wifi="1440" mobile="1440"/>
      </UploadStrategy>
      <UploadControl>
        <data path="never" sampling="0" strategy="daily"/>
        <data path="negative" sampling="-5"/>
        <data path="all" sampling="100" strategy="daily"/>
        <data path="over" sampling="250" strategy="daily"/>
        <data path="plain" strategy="daily"/>
        <data path="lost" sampling="100" strategy="nowhere"/>
        <data sampling="100" strategy="daily"/>
      </UploadControl>
    </Usage>)");
    start();
    // Twenty tries each, since a single one could miss a sampling that lets a record through now
    // and then.
    for (int i = 0; i < 20; ++i) {
        UsageRecorder::record("dialer_iOS", "never", std::nullopt);
        UsageRecorder::record("dialer_iOS", "negative", std::nullopt);
    }
    for (const char* path : {"all", "over", "plain"}) UsageRecorder::record("dialer_iOS", path, std::nullopt);
    UsageRecorder::record("dialer_iOS", "lost", std::nullopt);
    UsageRecorder::record("dialer_iOS", "free", Value::Dictionary{{"k", "v"}});
    settle();

    auto daily = decode(stored("daily"));
    ASSERT_EQ(3u, daily.size());
    EXPECT_EQ("all", daily[0].path);
    EXPECT_EQ("over", daily[1].path);
    EXPECT_EQ("plain", daily[2].path);
    // Exactly two entries also rule out that any of the twenty "negative" records slipped in here.
    auto fallback = decode(stored("default"));
    ASSERT_EQ(2u, fallback.size());
    EXPECT_EQ("lost", fallback[0].path);  // its strategy does not exist
    EXPECT_EQ("free", fallback[1].path);
    EXPECT_EQ("v", fallback[1].values["k"].stringValue());
    // A strategy name that only a rule mentions does not create a pool.
    EXPECT_TRUE(stored("nowhere").empty());
    EXPECT_EQ((std::vector<bool>{}), assist_->strategyResults);
}

TEST_F(UsageTest, TimestampIsTheRecordingTimeAndRecordsSurviveARestart) {
    writeStrategy(kDefaultStrategy);
    start();
    clock_->setWallTime(1700000000.1234);
    // The caller's own "timestamp" of 5 has to give way to the recording time, while "n" is kept.
    // The clock's 1700000000.1234 seconds become 1700000000123 whole milliseconds.
    UsageRecorder::record("dialer_iOS", "first", Value::Dictionary{{"timestamp", 5}, {"n", 1}});
    UsageRecorder::record("app_crash", "second", std::nullopt);
    // The restart falls between the second and third record, so the order checked below spans two
    // runs: new records must be appended to what the first run left on disk.
    restart();
    UsageRecorder::record("dialer_iOS", "third", std::nullopt);
    settle();
    auto records = decode(stored("default"));
    ASSERT_EQ(3u, records.size());
    EXPECT_EQ("first", records[0].path);
    EXPECT_EQ("app_crash", records[1].type);
    EXPECT_EQ("third", records[2].path);
    EXPECT_EQ(1700000000123.0, records[0].values["timestamp"].doubleValue());
    EXPECT_EQ(1, records[0].values["n"].intValue());
}

TEST_F(UsageTest, RecordsBeforeInitialiseAreDropped) {
    writeStrategy(kDefaultStrategy);
    UsageRecorder::record("dialer_iOS", "early", std::nullopt);
    // Settling before start makes sure the early record is not merely waiting in a queue, to be
    // picked up once an assistant exists.
    settle();
    start();
    EXPECT_TRUE(stored("default").empty());
}

// The process may end while the save queue writes a file: exit lets that task finish,
// with what it uses still alive, and drops the tasks not yet started.
TEST_F(UsageTest, AFileBeingWrittenWhenTheProcessExitsIsFinished) {
    // The threadsafe style starts the test program afresh for the child. A plain fork would copy
    // only the calling thread, and the queue's work would have no thread to run on.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    writeStrategy(kDefaultStrategy);
    start();
    // The child process runs the test again in a folder of its own: it reports to ours.
    constexpr const char* kReportVariable = "DIALER_USAGE_EXIT_REPORT";
    const std::string report = root_ + "/report";
    // The last argument 0 keeps a value that is already set. The child inherits the parent's path
    // and so does not replace it with a report in its own folder.
    setenv(kReportVariable, report.c_str(), 0);
    static std::atomic<bool> running{false};
    EXPECT_EXIT(
        {
            UsageProcessor::queue()->async([kReportVariable] {
                // Releases the main thread waiting below, so that exit begins while this task is
                // still running.
                running = true;
                // A process whose exit does not wait for this task ends without the file.
                while (!platform::Queue::exitBegun()) std::this_thread::yield();
                auto settings = UsageSettings::getInst();
                // Runs after exit has begun. The report is written only if the settings can still
                // store a value and read it back, so "whole" in the parent proves more than a
                // finished write.
                if (settings->setRecordsStrategyName(Value::Array{Value("late")}, "default") &&
                    settings->getRecords("default") == Value::Array{Value("late")})
                    EXPECT_TRUE(
                        platform::Files::writeFileAtomically(std::getenv(kReportVariable), std::string("whole")));
            });
            while (!running) std::this_thread::yield();
            UsageRecorder::record("dialer_iOS", "dropped", std::nullopt);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // A value left behind would win over the setenv of a later run in this process, which does not
    // overwrite.
    unsetenv(kReportVariable);
    EXPECT_EQ("whole", platform::Files::readTextFile(report).value_or(""));
}

TEST_F(UsageTest, BadStrategyFilesFallBackToTheBuiltInStrategy) {
    struct Case {
        const char* xml;
        bool good;
    } cases[] = {
        {"", false},  // missing file
        {"<Usage><UploadStrategy>", false},
        {"<Usage><UploadStrategy><Strategy name=\"hourly\" wifi=\"60\" mobile=\"60\"/></UploadStrategy>"
         "<UploadControl><data path=\"p\" sampling=\"0\" strategy=\"hourly\"/></UploadControl></Usage>",
         false},
        {"<Usage><UploadStrategy><Strategy name=\"default\" wifi=\"x\"/><Strategy wifi=\"1\"/>"
         "<Strategy name=\"extra\" wifi=\"1\" mobile=\"1\"/></UploadStrategy></Usage>",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        // Each case needs a recorder without memory, so that start reads the file of this round
        // and not the strategy of the previous one.
        UsageRecorder::reset();
        assist_->strategyResults.clear();
        platform::Files::remove(root_ + "/resources/usage_test.xml");
        // An empty text means no file at all: the remove above has already taken away the one of
        // the last round.
        if (*c.xml) writeStrategy(c.xml);
        start();
        auto controller = UsageStrategyController::getCurrent();
        auto table = controller->mUploadStrategy();
        if (c.good) {
            EXPECT_TRUE(assist_->strategyResults.empty());
            // The accepted file names three strategies but only "default" survives: one has no
            // name, and "extra" is the pool where failed batches wait.
            ASSERT_EQ(1u, table.size());  // no nameless strategy, no pool name
            // The unreadable "x" and the absent mobile attribute both come out as 0, the interval
            // that means never on that network.
            EXPECT_EQ(0, table["default"].wifi);
            EXPECT_EQ(0, table["default"].mobile);
        } else {
            EXPECT_EQ((std::vector<bool>{false}), assist_->strategyResults);
            ASSERT_EQ(1u, table.size());
            EXPECT_EQ(15, table["default"].wifi);
            EXPECT_EQ(1440, table["default"].mobile);
        }
    }
    // The control rules of a file without "default" stay in force.
    EXPECT_FALSE(UsageStrategyController::getCurrent()->isPathExist("p"));
    UsageRecorder::reset();
    // The third case again: its table is refused for want of "default", which leaves only the
    // built-in strategy, yet its rule for "p" is kept.
    writeStrategy(cases[2].xml);
    start();
    auto controller = UsageStrategyController::getCurrent();
    EXPECT_TRUE(controller->isPathExist("p"));
    EXPECT_EQ(0, controller->getSampling("p"));
    EXPECT_EQ("hourly", controller->getStrategy("p"));
    // The rule still names "hourly", but no such strategy is in the table, so the record would go
    // to "default"; the sampling of 0 still applies.
    EXPECT_EQ(std::make_pair(std::string("default"), 0), controller->storageFor("p"));
}

TEST_F(UsageTest, AReplacedStrategyFileTakesEffectAndABadOneIsUndone) {
    writeStrategy(kDefaultStrategy);
    start();
    EXPECT_EQ(15, UsageStrategyController::getCurrent()->getWifi("default"));
    const std::string good = R"(<Usage>
      <UploadStrategy>
        <Strategy name="default" wifi="30" mobile="600"/>
        <Strategy name="hourly" wifi="60" mobile="60"/>
      </UploadStrategy>
      <UploadControl><data path="p" strategy="hourly" sampling="100"/></UploadControl>
    </Usage>)";
    ASSERT_TRUE(platform::Files::writeFileAtomically(root_ + "/good.xml", good));
    UsageRecorder::updateStrategyFile(root_ + "/good.xml");
    // Checked without settling: the update has to be complete, callback included, when the call
    // returns.
    EXPECT_EQ((std::vector<bool>{true}), assist_->strategyResults);
    auto controller = UsageStrategyController::getCurrent();
    EXPECT_EQ(30, controller->getWifi("default"));
    EXPECT_EQ(60, controller->getMobile("hourly"));
    EXPECT_EQ("hourly", controller->getStrategy("p"));
    EXPECT_EQ(good, platform::Files::readTextFile(root_ + "/resources/usage_test.xml"));
    // The replaced file is kept as a backup in the documents folder, while the new text takes its
    // place under resources.
    EXPECT_EQ(kDefaultStrategy,
              platform::Files::readTextFile(platform::Files::documentsDirectory() + "/usage_test.xml.bak"));

    // No "default", not XML, missing: the good file comes back and stays in force.
    ASSERT_TRUE(platform::Files::writeFileAtomically(
        root_ + "/nodefault.xml", "<Usage><UploadStrategy><Strategy name=\"x\" wifi=\"1\"/></UploadStrategy></Usage>"));
    ASSERT_TRUE(platform::Files::writeFileAtomically(root_ + "/broken.xml", "<Usage><UploadStrategy>"));
    for (const char* bad : {"/nodefault.xml", "/broken.xml", "/missing.xml"}) {
        SCOPED_TRACE(bad);
        // Cleared each round, so that the comparison proves exactly one failure report per bad
        // file.
        assist_->strategyResults.clear();
        UsageRecorder::updateStrategyFile(root_ + bad);
        EXPECT_EQ((std::vector<bool>{false}), assist_->strategyResults);
        EXPECT_EQ(good, platform::Files::readTextFile(root_ + "/resources/usage_test.xml"));
        EXPECT_EQ(30, controller->getWifi("default"));
        // "x" has a Wi-Fi interval of 1 in the first bad file; 0 shows that nothing of the refused
        // table was left behind.
        EXPECT_EQ(0, controller->getWifi("x"));
        EXPECT_EQ("hourly", controller->getStrategy("p"));
    }
    // Called from the save queue itself it runs inline rather than waiting on itself.
    UsageProcessor::queue()->sync([&] { UsageRecorder::updateStrategyFile(root_ + "/good.xml"); });
    // The last entry before this call was false, so true can only come from the inline update.
    EXPECT_EQ(true, assist_->strategyResults.back());
}
