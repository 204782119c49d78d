/*
 * Follows a file sound from creation through playing to disposal. The completion is expected while
 * the main queue is pumped, not inside play(), and it may dispose the very sound it belongs to.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "platform/dispatch/Pump.h"
#include "platform/media/SystemSounds.h"

using namespace platform;

TEST(SystemSounds, FileSoundsRunTheirCompletionOnMain) {
    SystemSounds::clearRecord();
    EXPECT_EQ(0u, SystemSounds::createFromFile("/nonexistent/Reminder.caf"));
    // The process id in the name keeps test runs going on at the same time from sharing the file.
    auto path = std::filesystem::temp_directory_path() / ("media_test_" + std::to_string(::getpid()) + ".caf");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("caff", f);
    std::fclose(f);
    SystemSoundID id = SystemSounds::createFromFile(path.string());
    ASSERT_NE(id, 0u);
    bool done = false;
    SystemSounds::setCompletion(id, [&] {
        done = true;
        SystemSounds::dispose(id);
    });
    // Counted before play(), since the completion disposes the sound and the count must then be
    // one lower.
    size_t live = SystemSounds::liveSoundCount();
    SystemSounds::play(id);
    EXPECT_FALSE(done);
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(live - 1, SystemSounds::liveSoundCount());
    // The record of played sounds still names the file after the sound itself is disposed.
    EXPECT_EQ(path.string(), SystemSounds::played().back().file);
    std::filesystem::remove(path);
}
