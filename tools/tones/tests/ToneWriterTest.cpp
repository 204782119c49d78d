// The tones read back through the phone's player as what they were made to be.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/media/AudioPlayer.h"
#include "platform/media/SoundDevice.h"
#include "tools/tones/ToneWriter.h"

TEST(ToneWriterTest, EachToneReadsBackWithItsLengthAndPitch) {
    char folder[] = "/tmp/tones-XXXXXX";
    // mkdtemp replaces the X's in place, so the name has to be a writable array, not a pointer to
    // a literal.
    ASSERT_NE(nullptr, mkdtemp(folder));
    std::string error;
    ASSERT_TRUE(tones::writeAll(folder, &error)) << error;
    for (const auto& tone : tones::packageTones()) {
        SCOPED_TRACE(tone.fileName);
        auto player = platform::AudioPlayer::create(std::string(folder) + "/" + tone.fileName, &error);
        ASSERT_NE(nullptr, player) << error;
        // The pause after the last burst counts too: two bursts of 1.0 s with 1.5 s of silence
        // make 5 s.
        EXPECT_NEAR((tone.onSeconds + tone.offSeconds) * tone.bursts, player->duration(), 0.001);
        auto device = std::make_shared<platform::SoundDevice>();
        platform::AudioPlayer::setOutputDevice(device);
        player->play();
        player->stop();
        auto heard = device->recording();
        // Keeps the length of one burst, so that the pause and later bursts do not thin out the
        // measured tone.
        heard.resize(size_t(tone.onSeconds * platform::SoundDevice::kSampleRate));
        EXPECT_GT(platform::SoundDevice::toneShare(heard, tone.frequencies[0]), 0.2);
        std::remove((std::string(folder) + "/" + tone.fileName).c_str());
    }
    platform::AudioPlayer::setOutputDevice(nullptr);
    // rmdir takes an empty folder only, which is why the loop removes each file after checking it.
    rmdir(folder);
    EXPECT_EQ(nullptr, platform::AudioPlayer::create(std::string(folder) + "/missing.wav", &error));
    EXPECT_FALSE(error.empty());
}
