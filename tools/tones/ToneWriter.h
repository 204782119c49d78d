#pragma once
// The free-call tones of the application package, made by us: the ring of an incoming
// free call, the connecting tone of a call-back request and the short signal tone. Each
// is 16-bit mono WAV at 8 kHz written under the file name the application plays
// (the names keep their original extensions; players read the content, not the name).
#include <string>
#include <vector>

namespace tones {

struct Tone {
    std::string fileName;
    std::vector<double> frequencies;  // summed sines
    double onSeconds;                 // sound, then
    double offSeconds;                // silence, repeated
    int bursts;
    double amplitude;  // 0..1 of full scale
};

const std::vector<Tone>& packageTones();
// Writes one tone; false with `error` on failure.
bool writeTone(const Tone& tone, const std::string& path, std::string* error);
// Writes every tone into `folder`.
bool writeAll(const std::string& folder, std::string* error);

}  // namespace tones
