#pragma once
// The tones of free calls, from sound files of the application package: the ring of an
// incoming call, the connecting tone of a call-back request (on the loudspeaker while
// the phone is away from the ear and no headset is plugged in) and a short signal tone.
// One tone at a time: a new one stops the last. Main thread only.
#include <memory>
#include <string>

namespace platform {
class AudioPlayer;
}

class CallRingUtil {
public:
    static constexpr const char* kIncomingRing = "c2c_ring.m4r";
    static constexpr const char* kBackCallConnecting = "04_backing_call.mp3";
    static constexpr const char* kDu = "05_du.mp3";

    static void playIncomingRingTone();  // repeats for ever, volume 0.5
    // The connecting tone once at volume 0.8; `delayed` waits 2 s first.
    static void playBackCallConnectingTone(bool delayed);
    static void playDuTone();  // three times
    // Stops the tone and takes back the loudspeaker the connecting tone chose; the
    // volume stays as it is.
    static void stop();
    static void playerWithFile(const std::string& file);
    static void playerWithFileLoops(const std::string& file, int loops);
    static bool isHeadphone();
    static void sensorStateChange(bool near);
    static void audioPlayerDidFinishPlayingSuccessfully(bool successfully);

    static std::shared_ptr<platform::AudioPlayer> currentPlayer();  // tests
};
