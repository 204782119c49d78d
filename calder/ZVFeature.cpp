#include "calder/ZVFeature.h"

#include "calder/HostInterfaces.h"
#include "calder/Messages.h"
#include "calder/SessionCookie.h"

namespace calder {

ZVFeature::ZVFeature() : Feature(FeatureExecutor::nextFeatureId()) {}

void ZVFeature::prepare() {
    Feature::prepare();
    session::forgetAnswerCookie(*this);
}

void ZVFeature::check() {
    if (!needsCookie()) return;
    if (session::requestCookie(*this).empty()) handleError(1001);
}

void ZVFeature::postProcess() {
    if (!session::takeOverAnswer(*this)) {
        state_ = FeatureState::Failed;
        return;
    }
    const auto* message = static_cast<const ZVResponseMessage*>(response_->message());
    if (message && message->error_code != 0) handleError(message->error_code);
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
        const bool hadCookie = !session::requestCookie(*this).empty();
        const bool handled =
            session::raise(hadCookie ? FeatureEvent::ActivateRenew : FeatureEvent::ActivateNew);
        state_ = handled && !session::requestCookie(*this).empty() ? FeatureState::RetryNow
                                                                    : FeatureState::Failed;
        break;
    }
    case 1002: state_ = FeatureState::RetryNow; break;
    case 1004: state_ = FeatureState::RetryLater; break;
    default: state_ = FeatureState::ServerError; break;  // 1003 and any other
    }
}

}  // namespace calder
