#include "calder/SecureFeature.h"

#include "calder/HostInterfaces.h"
#include "calder/Messages.h"
#include "calder/SessionCookie.h"

namespace calder {

SecureFeature::SecureFeature() : Feature(FeatureExecutor::nextFeatureId()) {}

void SecureFeature::prepare() {
    Feature::prepare();
    session::forgetAnswerCookie(*this);
}

void SecureFeature::check() {
    if (!needsCookie()) return;
    if (session::requestCookie(*this).empty()) handleError(4003);
}

void SecureFeature::postProcess() {
    if (!session::takeOverAnswer(*this)) {
        state_ = FeatureState::Failed;
        return;
    }
    const auto* message = static_cast<const SecureResponseMessage*>(response_->message());
    if (message && message->result_code >= 4000 && message->result_code <= 4099) handleError(message->result_code);
}

bool SecureFeature::isSignedChannel() const { return channelType() == 3 || channelType() == 4; }

void SecureFeature::handleError(long long code) {
    switch (code) {
    case 4001:
    case 4002:
    case 4004: session::raise(FeatureEvent::Relogin); break;
    case 4003:
        // The session is not valid; the run goes on either way.
        if (isSignedChannel())
            session::raise(FeatureEvent::ReloginThenActivate);
        else
            session::raise(session::requestCookie(*this).empty() ? FeatureEvent::ActivateNew
                                                                 : FeatureEvent::ActivateRenew);
        break;
    default: state_ = FeatureState::ServerError; break;
    }
}

}  // namespace calder
