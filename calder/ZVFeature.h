#pragma once
#include "calder/SessionFeature.h"

namespace calder {

// Family of the unsigned services: answers carry "error_code", 0 on success.
class ZVFeature : public SessionFeature {
public:
    int channelType() const override { return 0; }
    void handleError(long long code) override;

protected:
    long long missingSessionCode() const override { return 1001; }
    std::optional<long long> answerError(const MessageBase* message) const override;
};

}  // namespace calder
