/*
 * Checks the simulated sound device by measuring the samples it makes and takes in. A tone set on
 * the microphone comes out of captureFrame() frame by frame, and playFrame() adds frames to a
 * recording while tracking the last and the loudest level. Levels are in decibels relative to full
 * scale, with -100 standing for silence.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/media/SoundDevice.h"

namespace {

TEST(SoundDeviceTest, MicrophoneToneIsContinuousAcrossFrames) {
    platform::SoundDevice d;
    d.setMicrophoneTone(1000, 0.5);
    std::vector<int16_t> all;
    for (int i = 0; i < 10; ++i) {
        auto f = d.captureFrame();
        ASSERT_EQ(f.size(), platform::SoundDevice::kFrameSamples);
        all.insert(all.end(), f.begin(), f.end());
    }
    EXPECT_GT(platform::SoundDevice::toneShare(all, 1000), 0.95);
    EXPECT_LT(platform::SoundDevice::toneShare(all, 1700), 0.01);
    // A sine of amplitude 0.5 has an RMS of 0.5/√2, about 0.354, which is about -9.03 dB.
    EXPECT_NEAR(platform::SoundDevice::levelOf(all.data(), all.size()), 20 * std::log10(0.5 / std::sqrt(2.0)), 0.1);

    // A frequency of 0 switches the tone off whatever the amplitude.
    d.setMicrophoneTone(0, 0.5);
    auto silent = d.captureFrame();
    EXPECT_EQ(platform::SoundDevice::levelOf(silent.data(), silent.size()), -100);
}

TEST(SoundDeviceTest, SpeakerRecordsWithALevelMeter) {
    platform::SoundDevice mic, speaker;
    EXPECT_EQ(speaker.level(), -100);
    mic.setMicrophoneTone(1000, 1.0);
    auto loud = mic.captureFrame();
    mic.setMicrophoneTone(1000, 0.1);
    auto quiet = mic.captureFrame();
    speaker.playFrame(loud.data(), loud.size());
    speaker.playFrame(quiet.data(), quiet.size());
    // Amplitude 0.1 gives -20 - 3.01 = -23.01 dB; the full-scale frame before it gives -3.01 dB,
    // which the peak keeps.
    EXPECT_NEAR(speaker.level(), -23.0, 0.2);     // the last frame
    EXPECT_NEAR(speaker.peakLevel(), -3.0, 0.2);  // the loudest
    EXPECT_EQ(speaker.recordedSamples(), 320u);
    speaker.playFrame(nullptr, 0);
    EXPECT_EQ(speaker.recordedSamples(), 320u);
    speaker.clearRecording();
    EXPECT_EQ(speaker.recordedSamples(), 0u);
    EXPECT_EQ(speaker.peakLevel(), -100);
    // An empty recording has no energy to divide by, and its share is 0.
    EXPECT_EQ(platform::SoundDevice::toneShare({}, 1000), 0);
}

}  // namespace
