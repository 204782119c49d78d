/*
 * Synthesises each tone of a fixed table as summed sines and saves it through libsndfile. writeAll
 * walks the table and hands one entry at a time to writeTone, which builds the whole signal in
 * memory before it opens the output. The first failure ends the run, and files written before it
 * stay in the folder.
 */
#include "tools/tones/ToneWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tones {

namespace {
constexpr int kRate = 8000;
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

const std::vector<Tone>& packageTones() {
    static const std::vector<Tone> list = {
        {"c2c_ring.m4r", {440, 480}, 1.0, 1.0, 1, 0.4},     // a ring, then a pause; looped
        {"04_backing_call.mp3", {425}, 1.0, 1.5, 2, 0.35},  // call-back connecting
        {"05_du.mp3", {450}, 0.2, 0.1, 1, 0.35},            // short signal
    };
    return list;
}

bool writeTone(const Tone& tone, const std::string& path, std::string* error) {
    std::vector<int16_t> samples;
    // Lengths become whole sample counts: 0.2 s gives 1600 samples and 0.1 s gives 800.
    const int on = int(std::lround(tone.onSeconds * kRate));
    const int off = int(std::lround(tone.offSeconds * kRate));
    for (int b = 0; b < tone.bursts; ++b) {
        for (int i = 0; i < on; ++i) {
            double v = 0;
            for (double f : tone.frequencies) v += std::sin(kTwoPi * f * i / kRate);
            // Averaging the sines keeps v within -1..1, so an amplitude of at most 1 cannot
            // overflow the 16-bit sample.
            v /= double(tone.frequencies.size());
            // 10-ms ramps keep the edges from clicking.
            double ramp = std::min({1.0, i / 80.0, (on - i) / 80.0});
            samples.push_back(static_cast<int16_t>(std::lround(32767.0 * tone.amplitude * ramp * v)));
        }
        samples.insert(samples.end(), size_t(off), 0);
    }
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        // With no handle to ask, libsndfile reports the reason for the failed open through a null
        // argument.
        if (error) *error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    const sf_count_t written = sf_write_short(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
    if (written != sf_count_t(samples.size())) {
        if (error) *error = "short write to " + path;
        return false;
    }
    return true;
}

bool writeAll(const std::string& folder, std::string* error) {
    for (const auto& tone : packageTones())
        if (!writeTone(tone, folder + "/" + tone.fileName, error)) return false;
    return true;
}

}  // namespace tones
