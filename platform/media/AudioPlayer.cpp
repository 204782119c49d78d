/*
 * Decodes a whole sound file into 8 kHz mono samples and plays it by handing one volume-scaled
 * pass to the sound device, while a timer stands for the time the sound takes. create() does the
 * decoding and resampling; play() opens an entry in the record and arms the timer, and either
 * finish() or stop() closes that entry. The playing flag lets just one of the two take effect for
 * a play. The output device and the record are shared by all players under one mutex.
 */
#include "platform/media/AudioPlayer.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "platform/base/LibraryLoader.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Timer.h"
#include "platform/media/SoundDevice.h"

namespace platform {

namespace {

// Kept for the process, never destroyed: a player held by another file's static is
// destroyed at exit in an order no file controls, and its stop() still writes here.
struct Players {
    Mutex mutex;
    // Null means that no replacement is set; outputDevice() then falls back to the shared device.
    std::shared_ptr<SoundDevice> output GUARDED_BY(mutex);
    std::vector<AudioPlayer::Played> record GUARDED_BY(mutex);
};

Players& players() {
    static auto* p = new Players;
    return *p;
}

// Mono at the device's rate, by linear interpolation.
std::vector<int16_t> toDeviceRate(const std::vector<short>& frames, int channels, int rate) {
    const size_t count = frames.size() / size_t(channels);
    std::vector<double> mono(count);
    for (size_t i = 0; i < count; ++i) {
        double sum = 0;
        for (int c = 0; c < channels; ++c) sum += frames[i * size_t(channels) + size_t(c)];
        mono[i] = sum / channels;
    }
    if (count == 0) return {};
    const double step = double(rate) / SoundDevice::kSampleRate;
    // A sound at 44100 Hz has a step of 5.5125, so its 44100 frames become 8000 samples. The
    // minimum of one keeps a very short sound from vanishing.
    const size_t out = std::max<size_t>(1, size_t(std::llround(double(count) / step)));
    std::vector<int16_t> samples(out);
    for (size_t i = 0; i < out; ++i) {
        double at = double(i) * step;
        // Both neighbours are held at the last frame, since a slower source runs past it: two
        // frames at 4000 Hz give four samples, and the last, at 1.5, reads frame 1 twice.
        size_t a = std::min(count - 1, size_t(at));
        size_t b = std::min(count - 1, a + 1);
        double v = mono[a] + (mono[b] - mono[a]) * (at - double(a));
        samples[i] = static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
    }
    return samples;
}

// The sound-file library, loaded the first time a sound is read rather than with the
// program (it brings a codec library for each format it reads).
struct SoundFiles {
    bool loaded = false;
    std::string error;
    decltype(&::sf_open) open = nullptr;
    decltype(&::sf_strerror) strerror = nullptr;
    decltype(&::sf_readf_short) readfShort = nullptr;
    decltype(&::sf_close) close = nullptr;
};

const SoundFiles& soundFiles() {
    // A static local is initialised once even when several threads arrive together; a failed load
    // is remembered too and not tried again.
    static const SoundFiles files = [] {
        constexpr const char* kName = "libsndfile.so.1";
        SoundFiles f;
        LibraryLoader lib(kName);
        lib.find(f.open, "sf_open");
        lib.find(f.strerror, "sf_strerror");
        lib.find(f.readfShort, "sf_readf_short");
        lib.find(f.close, "sf_close");
        f.loaded = lib.ok();
        f.error = lib.error();
        return f;
    }();
    return files;
}

}  // namespace

std::shared_ptr<AudioPlayer> AudioPlayer::create(const std::string& path, std::string* error) {
    const SoundFiles& sf = soundFiles();
    if (!sf.loaded) {
        if (error) *error = "cannot read " + path + ": " + sf.error;
        return nullptr;
    }
    // Zeroed because libsndfile wants the format field to be 0 when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* file = sf.open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // With no handle to ask about, a null argument gives the error of the failed open.
        if (error) *error = "cannot read " + path + ": " + sf.strerror(nullptr);
        return nullptr;
    }
    std::vector<short> frames;
    // A count of 2^26 (67108864) frames or more is not read, which bounds the buffer; the frames
    // stay empty and end as "no sound" below.
    if (info.channels > 0 && info.frames > 0 && info.frames < (int64_t(1) << 26)) {
        frames.resize(size_t(info.frames) * size_t(info.channels));
        // Shrinks to the frames really read, as a truncated file can hold fewer than its header
        // says.
        frames.resize(size_t(sf.readfShort(file, frames.data(), info.frames)) * size_t(info.channels));
    }
    sf.close(file);
    // Must come before the resampling, which divides by the channel count and the rate; frames
    // that are not empty imply at least one channel.
    if (frames.empty() || info.samplerate <= 0) {
        if (error) *error = "no sound in " + path;
        return nullptr;
    }
    return std::make_shared<AudioPlayer>(path, toDeviceRate(frames, info.channels, info.samplerate));
}

AudioPlayer::AudioPlayer(std::string path, std::vector<int16_t> samples)
    : path_(std::move(path)), samples_(std::move(samples)) {}

AudioPlayer::~AudioPlayer() { stop(); }

// Holding the volume to 0..1 keeps scaled samples within 16 bits. A change during a play is heard
// from the next play(), because the pass is scaled when it starts.
void AudioPlayer::setVolume(double volume) { volume_ = std::clamp(volume, 0.0, 1.0); }

double AudioPlayer::duration() const { return double(samples_.size()) / SoundDevice::kSampleRate; }

void AudioPlayer::setOutputDevice(std::shared_ptr<SoundDevice> device) {
    Players& p = players();
    MutexLock lock(p.mutex);
    p.output = std::move(device);
}

std::shared_ptr<SoundDevice> AudioPlayer::outputDevice() {
    Players& p = players();
    MutexLock lock(p.mutex);
    return p.output ? p.output : SoundDevice::shared();
}

bool AudioPlayer::play() {
    if (playing_) return true;
    playing_ = true;
    // One pass goes to the speaker (a repeat sounds the same).
    std::vector<int16_t> scaled(samples_.size());
    for (size_t i = 0; i < samples_.size(); ++i) scaled[i] = static_cast<int16_t>(std::lround(samples_[i] * volume_));
    auto device = outputDevice();
    // The last chunk carries just the samples that are left.
    for (size_t at = 0; at < scaled.size(); at += SoundDevice::kFrameSamples)
        device->playFrame(scaled.data() + at, std::min(SoundDevice::kFrameSamples, scaled.size() - at));
    {
        Players& p = players();
        MutexLock lock(p.mutex);
        const auto slash = path_.find_last_of('/');
        p.record.push_back({slash == std::string::npos ? path_ : path_.substr(slash + 1), loops_, volume_,
                            Clock::monotonic(), -1, false});
        recordIndex_ = p.record.size() - 1;
    }
    if (loops_ >= 0) {
        std::weak_ptr<AudioPlayer> weak = weak_from_this();
        // A two-second sound with loops_ at 2 ends after 6 seconds. The timer holds the player
        // weakly, so it does not keep a dropped player alive; this needs the player to be owned by
        // a shared_ptr.
        finishTimer_ = Timer::scheduled(Duration(duration() * (loops_ + 1)), false, [weak](Timer&) {
            if (auto self = weak.lock()) self->finish();
        });
    }
    return true;
}

void AudioPlayer::finish() {
    if (!playing_) return;
    playing_ = false;
    finishTimer_.reset();
    {
        Players& p = players();
        MutexLock lock(p.mutex);
        // clearRecord() may have emptied the list during the play, so the index is checked first.
        if (recordIndex_ < p.record.size()) {
            p.record[recordIndex_].end = Clock::monotonic();
            p.record[recordIndex_].finished = true;
        }
    }
    // Runs after the lock is released and the playing flag cleared, so the callback may call
    // play() again. It is copied first, so that it may also replace onFinish while it runs.
    if (auto done = onFinish) done(*this, true);
}

void AudioPlayer::stop() {
    if (!playing_) return;
    playing_ = false;
    // Without this the timer could still fire into a later play of the same player and end it
    // early.
    if (finishTimer_) finishTimer_->invalidate();
    finishTimer_.reset();
    Players& p = players();
    MutexLock lock(p.mutex);
    if (recordIndex_ < p.record.size()) p.record[recordIndex_].end = Clock::monotonic();
}

std::vector<AudioPlayer::Played> AudioPlayer::record() {
    Players& p = players();
    MutexLock lock(p.mutex);
    return p.record;
}

void AudioPlayer::clearRecord() {
    Players& p = players();
    MutexLock lock(p.mutex);
    p.record.clear();
}

}  // namespace platform
