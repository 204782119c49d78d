/*
 * Picks the session failures out of the account services' result codes and turns each code into a
 * session event or an error state.
 */
#include "calder/SecureFeature.h"

#include "calder/HostInterfaces.h"
#include "calder/Messages.h"
#include "calder/ServiceResult.h"
#include "calder/SessionCookie.h"

namespace calder {

std::optional<long long> SecureFeature::answerError(const MessageBase* message) const {
    // The cast is unchecked: the response message of each feature in this family must derive from
    // SecureResponseMessage.
    const auto* answer = static_cast<const SecureResponseMessage*>(message);
    // Both ends count: 4000 and 4099 are returned, while 2000 and 4102 give nullopt.
    if (answer && answer->result_code >= kSessionFailureFirst && answer->result_code <= kSessionFailureLast)
        return answer->result_code;
    return std::nullopt;
}

bool SecureFeature::isSignedChannel() const { return channelType() == 3 || channelType() == 4; }

void SecureFeature::handleError(long long code) {
    switch (code) {
    case calder::code(ServiceResult::NotSignedIn):
    case calder::code(ServiceResult::SignInRefused):
    case calder::code(ServiceResult::LoginExpired): session::raise(FeatureEvent::Relogin); break;
    case calder::code(ServiceResult::SessionNotValid):
        // The session is not valid; the run goes on either way.
        if (isSignedChannel())
            session::raise(FeatureEvent::ReloginThenActivate);
        else
            session::raise(session::requestCookie(*this).empty() ? FeatureEvent::ActivateNew
                                                                 : FeatureEvent::ActivateRenew);
        break;
    // A code without its own case, such as 4050, raises no event and only sets the state.
    default: state_ = FeatureState::ServerError; break;
    }
}

}  // namespace calder
