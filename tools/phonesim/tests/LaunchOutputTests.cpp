// What a launch prints: a script run, and the application's own launch, write only what
// they were asked for; log lines go to the application's log file, and the simulator's
// --verbose brings them to the terminal too.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/phonesim/Simulator.h"

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct LaunchRun {
    int status = -1;
    std::string out;
    std::string err;
    std::string log;
};

class LaunchOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/phonesim-launch-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir_ = pattern;
        std::ofstream(dir_ / "journey.txt") << "key 5\nkey 4\nadvance 1\nexpect 5\n";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs the simulator on a device folder of its own with the given extra option.
    LaunchRun launch(const std::string& option) {
        const auto device = dir_ / ("device" + option);
        // The leak checker of the test build lists its suppressions at the end: not the
        // application's output.
        const char* lsan = std::getenv("LSAN_OPTIONS");
        const std::string env = "LSAN_OPTIONS='" + std::string(lsan ? lsan : "") + ":print_suppressions=0' ";
        const std::string command = env + PHONESIM_EXECUTABLE + " --no-web " + option + " --device " + device.string() +
                                    " --script " + (dir_ / "journey.txt").string() + " >" +
                                    (dir_ / "out.txt").string() + " 2>" + (dir_ / "err.txt").string();
        LaunchRun run;
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = readFile(dir_ / "out.txt");
        run.err = readFile(dir_ / "err.txt");
        run.log = readFile(device / "Library/Caches/Logs/dialer.log");
        return run;
    }

    std::filesystem::path dir_;
};

TEST_F(LaunchOutputTest, AScriptRunPrintsNothingToStandardErrorAndLogsToTheLogFile) {
    const LaunchRun run = launch("");
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_EQ("", run.err);
    // The start-up's rule-file and network lines were written, with their levels, to the file.
    EXPECT_NE(std::string::npos, run.log.find(" info pelham : ")) << run.log;
}

TEST_F(LaunchOutputTest, VerboseBringsTheLogLinesToTheTerminal) {
    const LaunchRun run = launch("--verbose");
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("pelham : ")) << run.err;
    EXPECT_NE(std::string::npos, run.log.find(" info pelham : "));
}

// The application's own executable, started as a person starts it on the sample phone.
TEST_F(LaunchOutputTest, TheApplicationsLaunchPrintsNothingToStandardError) {
    const auto device = dir_ / "sample";
    std::string why;
    // The sample calls lie just before now: the application runs on the real clock.
    ASSERT_TRUE(phonesim::Simulator::writeSampleFolder(device.string(), static_cast<double>(std::time(nullptr)), &why))
        << why;
    const char* lsan = std::getenv("LSAN_OPTIONS");
    const std::string command = "LSAN_OPTIONS='" + std::string(lsan ? lsan : "") + ":print_suppressions=0' " +
                                ZUVI_DIALER_EXECUTABLE + " --device " + device.string() + " --seconds 0 >" +
                                (dir_ / "out.txt").string() + " 2>" + (dir_ / "err.txt").string();
    const int raw = std::system(command.c_str());
    const std::string err = readFile(dir_ / "err.txt");
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << err;
    EXPECT_EQ("", err);
    EXPECT_EQ("", readFile(dir_ / "out.txt"));
    // What the launch had to say went to the log file.
    EXPECT_NE("", readFile(device / "Library/Caches/Logs/dialer.log"));
}

}  // namespace
