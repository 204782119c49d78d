#pragma once
// Whether the application may record from the microphone, as the phone's privacy settings
// say. The device side sets the state and what the user answers when asked. The answer to
// a request arrives on another thread, as the phone's does. Safe from any thread.
#include <functional>

namespace platform {

enum class MicrophonePermissionState : int { Undetermined = 0, Denied = 1, Granted = 2 };

class MicrophonePermission {
public:
    static MicrophonePermissionState state();
    // Asks the user when the state is undetermined (the answer settles it); the completion
    // gets whether recording is allowed, on a background queue.
    static void requestRecordPermission(std::function<void(bool granted)> completion);

    // Device side.
    static void setState(MicrophonePermissionState state);
    static void setRequestAnswer(bool grant);
    // Undetermined, and a request is granted.
    static void resetForTesting();
};

}  // namespace platform
