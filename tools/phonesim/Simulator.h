#pragma once
// The simulated phone with the application running in it: a device folder (kept, or a
// fresh sample one), the device profile, the fake clock, and the application started as
// the launch sequence does. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/Device.h"
#include "platform/ui/Geometry.h"

namespace platform {
class FakeClock;
class View;
class Window;
}  // namespace platform

class ShellAppDelegate;

namespace phonesim {

struct SimulatorOptions {
    // The device folder; state is kept there between runs (an empty or missing folder is
    // filled with the sample first). Empty: a fresh sample folder, removed at stop().
    std::string deviceDirectory;
    std::optional<platform::ScreenProfile> screen;
    std::string systemVersion;  // empty: the device default
    // Where the fake clock starts, in seconds since 1970; nothing: the real time. Dates are
    // shown in the device's time zone, never the host's.
    std::optional<double> startTime;
    // A folder given above is removed at stop(), as a fresh one is (a relaunch in a new
    // process passes a fresh folder on with this).
    bool removeFolderAtStop = false;
};

class Simulator {
public:
    Simulator() = default;
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Prepares the folder and the device, installs the fake clock (starting at the options'
    // start or the real time) and starts the application; returns once its first window is
    // up, while its start-up load goes on (as a phone takes touches then). False, with the
    // reason.
    bool start(const SimulatorOptions& options, std::string* error);
    // Ends the application and puts the process's device state back; a fresh folder is
    // removed.
    void stop();
    bool running() const { return running_; }
    // The application ends as on stop() (through its life cycle) and starts again on the
    // same device folder, with the same device; a clock given a start goes on from where it
    // was. False, with the reason.
    // With firstRun, the phone forgets that the first-launch guide was seen (as after a
    // fresh installation).
    bool relaunch(std::string* error, bool firstRun = false);

    // Fills an empty folder with the sample (address book, calls, service accounts, skin)
    // as start() does for a fresh folder, without starting the application: a copy of it
    // then starts as the sample does, without writing it again. Puts the process's device
    // state back. False, with the reason.
    static bool writeSampleFolder(const std::string& directory, double startTime, std::string* error);

    const std::string& deviceDirectory() const { return directory_; }
    bool freshFolder() const { return generated_; }
    // Whether stop() removes the device folder; keepFolder() keeps it (for a relaunch).
    bool removesFolderAtStop() const { return removeAtStop_; }
    void keepFolder() { removeAtStop_ = false; }
    // Makes the application's next launch on the folder its first (as after installing).
    static void forgetFirstLaunch(const std::string& deviceDirectory);
    const std::shared_ptr<platform::FakeClock>& clock() const { return clock_; }

    // Runs what the application has to do now, without moving the clock; then brings the
    // phone's in-call screen up to date. Waits for the start-up load, unless live.
    void settle();
    // Live use (a person at the prompt or the browser page, the clock moving with real time):
    // commands do not wait for the start-up load, so that keys typed meanwhile are taken
    // and answered as the application answers them.
    void setLive(bool live) { live_ = live; }
    // One turn of live use: the clock follows real time, what is ready on the main thread
    // runs, and when nothing was, the thread then waits for input, work handed to it or the
    // clock's next step. The clock is moved on only every kLiveClockStep of real time: each
    // move wakes every thread's run loop, so moving it at every turn would keep them all busy.
    void liveTurn();
    static constexpr double kLiveClockStep = 0.01;
    // Whether the application's start-up load has ended (true when none runs).
    bool startupLoadFinished() const;
    // Moves the clock on, firing what comes due on the way.
    void advance(double seconds);

    // Where the visible dial-pad key "0"-"9", "*" or "#" is on the screen; nothing when
    // no such key shows.
    static std::optional<platform::Point> dialKeyPoint(char key);
    // Taps that key; false when it does not show.
    bool tapDialKey(char key);
    // The screen point of a showing view named by `target`: "text=TEXT" (a text or a
    // button title that is exactly TEXT) or "key=K" (a dial-pad key), the index counting
    // matches from the front-most (0); or a class name, the index counting its views from
    // the top of the screen down (as rowText). Nothing when none shows.
    static std::optional<platform::Point> targetPoint(const std::string& target, size_t index = 0);
    // The view tree text of the showing views of that class ordered by their place on the
    // screen (top first, then left), the one at `index`; "" when there is none.
    static std::string rowText(const std::string& className, size_t index);
    // That showing view of the class and its window.
    static std::optional<std::pair<std::shared_ptr<platform::View>, std::shared_ptr<platform::Window>>> rowView(
        const std::string& className, size_t index);

    // The phone's own part of cellular calls: accepted dial links start dialling, and while
    // a call is up the phone's in-call screen covers the application, which is in the
    // background until the last call ends.
    void refreshCallScreen();
    bool callScreenShows() const;

private:
    // Runs what is ready on the main loop and lays out the windows, waiting for nothing.
    void layOut();
    SimulatorOptions options_;
    std::weak_ptr<ShellAppDelegate> delegate_;
    bool live_ = false;
    std::shared_ptr<platform::Window> callScreen_;
    std::string callScreenState_;
    bool backgroundedForCall_ = false;
    std::string directory_;
    bool removeAtStop_ = false;
    bool generated_ = false;
    bool running_ = false;
    std::shared_ptr<platform::FakeClock> clock_;
    double liveClockAt_ = 0;  // the real (steady) time the clock last followed, in seconds
};

}  // namespace phonesim
