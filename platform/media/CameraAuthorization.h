#pragma once
// Whether the application may use the camera, as the phone's privacy settings say. The
// device side sets the status and what the user answers when asked. Safe from any thread.
#include <functional>

namespace platform {

enum class CameraAuthorizationStatus : int { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

class CameraAuthorization {
public:
    static CameraAuthorizationStatus status();
    // Asks the user when the status is not determined (the answer settles it); the
    // completion gets whether access is granted, on the calling thread.
    static void requestAccess(const std::function<void(bool granted)>& completion);

    // Device side.
    static void setStatus(CameraAuthorizationStatus status);
    static void setRequestAnswer(bool grant);
    // Not determined, and a request is granted.
    static void resetForTesting();
};

}  // namespace platform
