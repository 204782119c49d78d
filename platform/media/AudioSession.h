#pragma once
// The phone's audio session: the category the application asks for (with Bluetooth
// input allowed or not), the loudspeaker override, the output route by name, and the
// proximity sensor. The device side plugs headsets in and holds the phone to the ear.
// Any thread; proximity observers are told on the main queue.
#include <functional>
#include <string>

namespace platform {

enum class AudioCategory { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };

class AudioSession {
public:
    static void setCategory(AudioCategory category, bool allowBluetoothInput = false);
    static AudioCategory category();
    static bool allowsBluetoothInput();

    // The call's sound goes to the loudspeaker instead of the receiver (while no headset
    // is plugged in); off by default.
    static void overrideOutputToSpeaker(bool on);
    static bool outputOverriddenToSpeaker();
    // The output route's name: the plugged headset's ("Headphone", "HeadsetInOut", ...),
    // else "SpeakerAndMicrophone" with the override, else "ReceiverAndMicrophone".
    static std::string currentRouteName();

    static void setProximityMonitoringEnabled(bool enabled);
    static bool proximityMonitoringEnabled();
    // Near the ear; reads false while monitoring is off.
    static bool proximityState();
    // Told of each change of the proximity state while monitoring is on. Returns a token.
    static int addProximityObserver(std::function<void(bool near)> observer);
    static void removeProximityObserver(int token);

    // Device side.
    static void setHeadsetRoute(const std::string& name);  // "" unplugs
    static void setProximityNear(bool near);
    static void resetToDefaults();
};

}  // namespace platform
