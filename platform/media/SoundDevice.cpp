/*
 * Simulates the sound hardware: the microphone side synthesises a sine, and the speaker side
 * appends what it is given to a recording and measures it. One mutex guards the tone, the
 * recording and the meter, so different threads can use both sides. The loudspeaker switch is kept
 * by AudioSession instead.
 */
#include "platform/media/SoundDevice.h"

#include "platform/media/AudioSession.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kSilence = -100;
}  // namespace

void SoundDevice::setMicrophoneTone(double hz, double amplitude) {
    MutexLock lock(mutex_);
    toneHz_ = std::max(0.0, hz);
    toneAmplitude_ = std::clamp(amplitude, 0.0, 1.0);
}

std::vector<int16_t> SoundDevice::captureFrame(size_t samples) {
    MutexLock lock(mutex_);
    std::vector<int16_t> out(samples, 0);
    if (toneHz_ <= 0 || toneAmplitude_ <= 0) return out;
    const double step = kTwoPi * toneHz_ / kSampleRate;
    for (auto& s : out) {
        s = static_cast<int16_t>(std::lround(32767.0 * toneAmplitude_ * std::sin(phase_)));
        // The phase carries over between frames, so the sine has no jump at a frame edge; wrapping
        // at a full turn keeps it small. At 1000 Hz each sample advances an eighth of a turn.
        phase_ = std::fmod(phase_ + step, kTwoPi);
    }
    return out;
}

double SoundDevice::levelOf(const int16_t* samples, size_t count) {
    if (!samples || count == 0) return kSilence;
    double sum = 0;
    for (size_t i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
    // A constant sample of 3277 gives an RMS of about 0.1, which is -20 dB.
    double rms = std::sqrt(sum / double(count)) / 32768.0;
    return rms <= 0 ? kSilence : std::max(kSilence, 20.0 * std::log10(rms));
}

void SoundDevice::playFrame(const int16_t* samples, size_t count) {
    // Measured before locking, so readers wait only for the append. An empty frame sets the level
    // to silence but leaves the recording and peak alone.
    double level = levelOf(samples, count);
    MutexLock lock(mutex_);
    if (samples && count) recording_.insert(recording_.end(), samples, samples + count);
    level_ = level;
    peak_ = std::max(peak_, level);
}

double SoundDevice::level() const {
    MutexLock lock(mutex_);
    return level_;
}

double SoundDevice::peakLevel() const {
    MutexLock lock(mutex_);
    return peak_;
}

std::vector<int16_t> SoundDevice::recording() const {
    MutexLock lock(mutex_);
    return recording_;
}

size_t SoundDevice::recordedSamples() const {
    MutexLock lock(mutex_);
    return recording_.size();
}

void SoundDevice::clearRecording() {
    MutexLock lock(mutex_);
    recording_.clear();
    level_ = kSilence;
    peak_ = kSilence;
}

double SoundDevice::toneShare(const std::vector<int16_t>& samples, double hz) {
    if (samples.empty()) return 0;
    // Goertzel power at hz against the total energy.
    const double w = kTwoPi * hz / kSampleRate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0, total = 0;
    for (int16_t x : samples) {
        double s0 = x + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
        total += double(x) * x;
    }
    if (total <= 0) return 0;
    double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // The scaling makes a pure sine at hz come out near 1: with amplitude A over N samples, power
    // is about (A*N/2)^2 and total about A*A*N/2.
    return std::min(1.0, 2 * power / (double(samples.size()) * total));
}

void SoundDevice::setLoudspeaker(bool on) { AudioSession::overrideOutputToSpeaker(on); }

bool SoundDevice::loudspeaker() const { return AudioSession::outputOverriddenToSpeaker(); }

std::shared_ptr<SoundDevice> SoundDevice::shared() {
    // Never destroyed: a player stopped at exit may still ask for it.
    static const auto* device = new std::shared_ptr<SoundDevice>(std::make_shared<SoundDevice>());
    return *device;
}

}  // namespace platform
