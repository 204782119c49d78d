#pragma once
#include <optional>

#include "calder/Feature.h"

namespace calder {

// What the session-bound families (ZVFeature, SecureFeature) share: the answer's
// cookie is forgotten before a run; a run that needs the session and has no cookie
// is handled as the family's "no session" code; an answer the session takes over
// goes to handleError when its code says the request failed.
class SessionFeature : public Feature {
public:
    SessionFeature();
    void prepare() override;
    void check() override;
    void postProcess() override;
    virtual bool needsCookie() const { return true; }
    virtual void handleError(long long code) = 0;

protected:
    // The family's code for a missing session.
    virtual long long missingSessionCode() const = 0;
    // The failure code the answer's message carries, or nothing for a success.
    virtual std::optional<long long> answerError(const MessageBase* message) const = 0;
};

}  // namespace calder
