#pragma once
// System sounds and vibration. The simulated phone has no speaker: every sound played is
// recorded, and tests and the simulator read the record. Safe from any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

using SystemSoundID = uint32_t;
// The id that vibrates instead of sounding.
constexpr SystemSoundID kSystemSoundVibrate = 4095;

class SystemSounds {
public:
    struct Played {
        SystemSoundID id;
        std::string file;  // for sounds made from a file
        double time;       // Clock::monotonic() when played
    };

    static void play(SystemSoundID id);
    // A sound made from a sound file; 0 when the file does not exist.
    static SystemSoundID createFromFile(const std::string& path);
    // Runs on the main queue each time the sound has finished playing.
    static void setCompletion(SystemSoundID id, std::function<void()> completion);
    static void dispose(SystemSoundID id);

    // The record.
    static std::vector<Played> played();
    static int vibrationCount();
    static size_t liveSoundCount();  // made from files and not disposed
    static void clearRecord();
};

}  // namespace platform
