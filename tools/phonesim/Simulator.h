#pragma once
// The simulated phone with the application running in it: a device folder (kept, or a
// fresh sample one), the device profile, the fake clock, and the application started as
// the launch sequence does. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Device.h"
#include "platform/ui/Geometry.h"

namespace platform {
class FakeClock;
}

namespace phonesim {

struct SimulatorOptions {
    // The device folder; state is kept there between runs (an empty or missing folder is
    // filled with the sample first). Empty: a fresh sample folder, removed at stop().
    std::string deviceDirectory;
    std::optional<platform::ScreenProfile> screen;
    std::string systemVersion;  // empty: the device default
};

class Simulator {
public:
    Simulator() = default;
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Prepares the folder and the device, installs the fake clock (starting at the real
    // time) and starts the application; waits for its start-up load. False, with the reason.
    bool start(const SimulatorOptions& options, std::string* error);
    // Ends the application and puts the process's device state back; a fresh folder is
    // removed.
    void stop();
    bool running() const { return running_; }

    const std::string& deviceDirectory() const { return directory_; }
    bool freshFolder() const { return generated_; }
    const std::shared_ptr<platform::FakeClock>& clock() const { return clock_; }

    // Runs what the application has to do now, without moving the clock.
    void settle();
    // Moves the clock on, firing what comes due on the way.
    void advance(double seconds);

    // Where the visible dial-pad key "0"-"9", "*" or "#" is on the screen; nothing when
    // no such key shows.
    static std::optional<platform::Point> dialKeyPoint(char key);
    // Taps that key; false when it does not show.
    bool tapDialKey(char key);

private:
    std::string directory_;
    bool removeAtStop_ = false;
    bool generated_ = false;
    bool running_ = false;
    std::shared_ptr<platform::FakeClock> clock_;
};

}  // namespace phonesim
