/*
 * Maps the error codes of this family to the state of a run, both for codes read from an answer
 * and for the 1001 that the check step passes in when the cookie is missing.
 */
#include "calder/ZVFeature.h"

#include "calder/HostInterfaces.h"
#include "calder/Messages.h"
#include "calder/SessionCookie.h"

namespace calder {

std::optional<long long> ZVFeature::answerError(const MessageBase* message) const {
    const auto* answer = static_cast<const ZVResponseMessage*>(message);
    // A null message counts as a success, like code 0.
    if (answer && answer->error_code != 0) return answer->error_code;
    return std::nullopt;
}

void ZVFeature::handleError(long long code) {
    switch (code) {
    case 1000: state_ = FeatureState::Failed; break;
    case 1001: {
        // Session missing or expired: ask the host for an activation.
        FeatureExecutor* executor = FeatureExecutor::instance();
        if (!executor || !executor->eventHandler()) {
            state_ = FeatureState::Failed;
            break;
        }
        // Read before the event, since the handler may store a cookie. The second read, after the
        // event, must find one for a retry.
        const bool hadCookie = !session::requestCookie(*this).empty();
        const bool handled = session::raise(hadCookie ? FeatureEvent::ActivateRenew : FeatureEvent::ActivateNew);
        state_ = handled && !session::requestCookie(*this).empty() ? FeatureState::RetryNow : FeatureState::Failed;
        break;
    }
    case 1002: state_ = FeatureState::RetryNow; break;
    case 1004: state_ = FeatureState::RetryLater; break;
    default: state_ = FeatureState::ServerError; break;  // 1003 and any other
    }
}

}  // namespace calder
