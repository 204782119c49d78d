#pragma once
// The phone's voice device for calls: 16-bit mono at 8 kHz in 20-ms frames. The simulated
// phone has no microphone or speaker: its microphone hears a tone set by the test (or
// silence), and its speaker records what it is given, with a level meter. The media
// engine pulls microphone frames and pushes speaker frames from its own thread; the rest
// reads from any thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Mutex.h"

namespace platform {

class SoundDevice {
public:
    static constexpr int kSampleRate = 8000;
    static constexpr size_t kFrameSamples = 160;  // 20 ms

    // The microphone hears a sine of `hz` at `amplitude` (0..1 of full scale); 0 Hz or
    // amplitude 0 is silence.
    void setMicrophoneTone(double hz, double amplitude);
    // The next `samples` samples the microphone heard; the tone's phase runs on.
    std::vector<int16_t> captureFrame(size_t samples = kFrameSamples);

    // The speaker plays `samples`: kept in the recording and measured.
    void playFrame(const int16_t* samples, size_t count);
    // RMS level of the last frame played, in dB of full scale (-100 for silence or none).
    double level() const;
    // The highest frame level since the recording started.
    double peakLevel() const;
    std::vector<int16_t> recording() const;
    size_t recordedSamples() const;
    void clearRecording();

    // Whether the call's sound goes to the loudspeaker instead of the earpiece: the audio
    // session's override, one for the phone.
    void setLoudspeaker(bool on);
    bool loudspeaker() const;

    // The phone's own speaker and microphone (tone players play through it).
    static std::shared_ptr<SoundDevice> shared();

    // Share of the energy of `samples` at `hz` (0..1), for checking what was heard.
    static double toneShare(const std::vector<int16_t>& samples, double hz);
    static double levelOf(const int16_t* samples, size_t count);

private:
    mutable Mutex mutex_;
    double toneHz_ GUARDED_BY(mutex_) = 0;
    double toneAmplitude_ GUARDED_BY(mutex_) = 0;
    double phase_ GUARDED_BY(mutex_) = 0;
    std::vector<int16_t> recording_ GUARDED_BY(mutex_);
    double level_ GUARDED_BY(mutex_) = -100;
    double peak_ GUARDED_BY(mutex_) = -100;
};

}  // namespace platform
