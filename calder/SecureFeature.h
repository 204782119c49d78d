#pragma once
#include "calder/ServiceResult.h"
#include "calder/SessionFeature.h"

namespace calder {

// Family of the account services: answers carry "result_code", ServiceResult::Success on success.
class SecureFeature : public SessionFeature {
public:
    int channelType() const override { return 2; }
    // Channels 3 and 4 sign their requests.
    virtual bool isSignedChannel() const;
    void handleError(long long code) override;

protected:
    long long missingSessionCode() const override { return code(ServiceResult::SessionNotValid); }
    std::optional<long long> answerError(const MessageBase* message) const override;
};

}  // namespace calder
