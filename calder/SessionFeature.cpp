/*
 * Adds the session steps to a feature's run: prepare drops the old answer's cookie, check reports
 * a missing one, and postProcess sorts the answer.
 */
#include "calder/SessionFeature.h"

#include "calder/SessionCookie.h"

namespace calder {

SessionFeature::SessionFeature() : Feature(FeatureExecutor::nextFeatureId()) {}

void SessionFeature::prepare() {
    Feature::prepare();
    session::forgetAnswerCookie(*this);
}

void SessionFeature::check() {
    if (!needsCookie()) return;
    if (session::requestCookie(*this).empty()) handleError(missingSessionCode());
}

void SessionFeature::postProcess() {
    if (!session::takeOverAnswer(*this)) {
        state_ = FeatureState::Failed;
        return;
    }
    // Reached only with an answer; a success leaves state_ untouched.
    if (auto code = answerError(response_->message())) handleError(*code);
}

}  // namespace calder
