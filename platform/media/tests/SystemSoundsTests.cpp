#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "platform/dispatch/Pump.h"
#include "platform/media/SystemSounds.h"

using namespace platform;

TEST(SystemSounds, RecordsPlaysAndVibrations) {
    SystemSounds::clearRecord();
    SystemSounds::play(1210);
    SystemSounds::play(kSystemSoundVibrate);
    auto played = SystemSounds::played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].id, 1210u);
    EXPECT_EQ(SystemSounds::vibrationCount(), 1);
}

TEST(SystemSounds, FileSoundsRunTheirCompletionOnMain) {
    SystemSounds::clearRecord();
    EXPECT_EQ(SystemSounds::createFromFile("/nonexistent/Reminder.caf"), 0u);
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
    size_t live = SystemSounds::liveSoundCount();
    SystemSounds::play(id);
    EXPECT_FALSE(done);
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(SystemSounds::liveSoundCount(), live - 1);
    EXPECT_EQ(SystemSounds::played().back().file, path.string());
    std::filesystem::remove(path);
}
