/*
 * Tests where log lines go: to standard error, to a file, or to both by level. The file and the
 * terminal level are static settings of Log, so the fixture gives each test a temporary file and
 * afterwards resets both settings.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/Log.h"

using platform::Log;
using platform::LogLevel;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkstemp puts the chosen name over the X's.
        char pattern[] = "/tmp/log-test-XXXXXX";
        const int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        close(fd);
        path_ = pattern;
    }
    void TearDown() override {
        // Logging leaves the file before the file is removed.
        EXPECT_TRUE(Log::setFile(""));
        Log::setTerminalLevel(std::nullopt);
        std::remove(path_.c_str());
    }
    std::string path_;
};

TEST_F(LogTest, WithoutAFileEveryLineGoesToStandardError) {
    testing::internal::CaptureStderr();
    platform::logf(LogLevel::Debug, "pelham : %s\n", "No network connection");
    EXPECT_EQ("pelham : No network connection\n", testing::internal::GetCapturedStderr());
}

TEST_F(LogTest, WithAFileLinesGoThereWithTheirLevelsAndTheTerminalGetsWhatItAskedFor) {
    ASSERT_TRUE(Log::setFile(path_));
    testing::internal::CaptureStderr();
    platform::logLine(LogLevel::Info, "pelham : No network connection");
    platform::logf(LogLevel::Error, "group store: %s failed", "insert");
    // Once a file is set, and with no terminal level asked for, even an error stays off standard
    // error.
    EXPECT_EQ("", testing::internal::GetCapturedStderr());

    // The level is a lower bound for the terminal alone: the file checks below expect "quiet" as
    // well.
    Log::setTerminalLevel(LogLevel::Warning);
    testing::internal::CaptureStderr();
    platform::logLine(LogLevel::Info, "quiet");
    platform::logLine(LogLevel::Warning, "loud");
    EXPECT_EQ("loud\n", testing::internal::GetCapturedStderr());

    const std::string file = readFile(path_);
    // The leading space lets other text come before the level without fixing what it is.
    EXPECT_NE(std::string::npos, file.find(" info pelham : No network connection\n")) << file;
    EXPECT_NE(std::string::npos, file.find(" error group store: insert failed\n")) << file;
    EXPECT_NE(std::string::npos, file.find(" info quiet\n")) << file;
    EXPECT_NE(std::string::npos, file.find(" warning loud\n")) << file;
}

TEST_F(LogTest, ALongLineIsKeptWholeAndAnUnopenableFileChangesNothing) {
    ASSERT_TRUE(Log::setFile(path_));
    const std::string longText(3000, 'x');
    platform::logf(LogLevel::Info, "%s", longText.c_str());
    // Finding the newline straight after the last x shows that the end was not cut off.
    EXPECT_NE(std::string::npos, readFile(path_).find(longText + "\n"));
    // The failed call must leave the earlier file in force.
    EXPECT_FALSE(Log::setFile("/nonexistent-folder/log.txt"));
    EXPECT_EQ(path_, Log::file());
}

}  // namespace
