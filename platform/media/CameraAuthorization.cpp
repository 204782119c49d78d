/*
 * Holds the camera permission in two process-wide atomics: the current status and the answer that
 * a request will receive. A request turns an undetermined status into that answer, then tells its
 * completion before it returns.
 */
#include "platform/media/CameraAuthorization.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<int> gStatus{static_cast<int>(CameraAuthorizationStatus::NotDetermined)};
std::atomic<bool> gAnswer{true};
}  // namespace

CameraAuthorizationStatus CameraAuthorization::status() {
    return static_cast<CameraAuthorizationStatus>(gStatus.load());
}

void CameraAuthorization::requestAccess(const std::function<void(bool granted)>& completion) {
    if (status() == CameraAuthorizationStatus::NotDetermined)
        setStatus(gAnswer.load() ? CameraAuthorizationStatus::Authorized : CameraAuthorizationStatus::Denied);
    // The status is read back rather than assumed, so one that was already Restricted or Denied
    // reports false.
    if (completion) completion(status() == CameraAuthorizationStatus::Authorized);
}

void CameraAuthorization::setStatus(CameraAuthorizationStatus status) { gStatus = static_cast<int>(status); }
void CameraAuthorization::setRequestAnswer(bool grant) { gAnswer = grant; }

void CameraAuthorization::resetForTesting() {
    setStatus(CameraAuthorizationStatus::NotDetermined);
    setRequestAnswer(true);
}

}  // namespace platform
