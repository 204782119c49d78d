/*
 * Holds the recording permission in two process-wide atomics, the state and the prepared answer. A
 * request settles an undetermined state at once and hands the outcome to its completion later, on
 * a background queue.
 */
#include "platform/media/MicrophonePermission.h"

#include <atomic>

#include "platform/dispatch/Queue.h"

namespace platform {

namespace {
std::atomic<int> gState{static_cast<int>(MicrophonePermissionState::Undetermined)};
std::atomic<bool> gAnswer{true};
}  // namespace

MicrophonePermissionState MicrophonePermission::state() {
    return static_cast<MicrophonePermissionState>(gState.load());
}

void MicrophonePermission::requestRecordPermission(std::function<void(bool granted)> completion) {
    int undetermined = static_cast<int>(MicrophonePermissionState::Undetermined);
    const int answer =
        static_cast<int>(gAnswer.load() ? MicrophonePermissionState::Granted : MicrophonePermissionState::Denied);
    // The exchange succeeds while the state is still Undetermined, so a settled state, or one set
    // concurrently, is not overwritten by the answer.
    gState.compare_exchange_strong(undetermined, answer);
    const bool granted = state() == MicrophonePermissionState::Granted;
    // The outcome is captured here, so a later setState does not alter it.
    Queue::global()->async([completion = std::move(completion), granted] {
        if (completion) completion(granted);
    });
}

void MicrophonePermission::setState(MicrophonePermissionState state) { gState = static_cast<int>(state); }
void MicrophonePermission::setRequestAnswer(bool grant) { gAnswer = grant; }

void MicrophonePermission::resetForTesting() {
    setState(MicrophonePermissionState::Undetermined);
    setRequestAnswer(true);
}

}  // namespace platform
