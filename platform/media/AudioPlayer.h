#pragma once
// A player of one sound file (WAV and the other formats libsndfile reads). The simulated
// phone plays it through the phone's sound device (its speaker records the samples, at
// 8 kHz mono, scaled by the volume) and on the platform clock: the finish callback runs
// on the playing thread's run loop when the last repeat has ended. Every play is
// recorded. One thread (the one that plays it).
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class SoundDevice;
class Timer;

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    // Null when the file cannot be read as sound; `error` says why.
    static std::shared_ptr<AudioPlayer> create(const std::string& path, std::string* error = nullptr);
    ~AudioPlayer();

    // Repeats after the first play; -1 repeats for ever (no finish then).
    void setNumberOfLoops(int loops) { loops_ = loops; }
    int numberOfLoops() const { return loops_; }
    void setVolume(double volume);
    double volume() const { return volume_; }
    double duration() const;  // one pass, seconds
    bool play();
    void stop();
    bool isPlaying() const { return playing_; }
    const std::string& path() const { return path_; }

    // Told when the last repeat ended by itself (true), not when stopped.
    std::function<void(AudioPlayer&, bool successfully)> onFinish;

    // Where players play (the phone's own device unless replaced).
    static void setOutputDevice(std::shared_ptr<SoundDevice> device);
    static std::shared_ptr<SoundDevice> outputDevice();

    struct Played {
        std::string file;  // the file's name, without its folder
        int loops = 0;
        double volume = 1;
        double start = 0;  // Clock::monotonic()
        double end = -1;   // when it finished or was stopped; -1 while playing
        bool finished = false;
    };
    static std::vector<Played> record();
    static void clearRecord();

    AudioPlayer(std::string path, std::vector<int16_t> samples);

private:
    void finish();
    std::string path_;
    std::vector<int16_t> samples_;  // one pass, 8 kHz mono
    int loops_ = 0;
    double volume_ = 1;
    bool playing_ = false;
    size_t recordIndex_ = 0;
    std::shared_ptr<Timer> finishTimer_;
};

}  // namespace platform
