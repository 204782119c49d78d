#pragma once
#include "calder/Feature.h"

namespace calder {

// Family of the account services: answers carry "result_code", 2000 on success.
class SecureFeature : public Feature {
public:
    SecureFeature();
    int channelType() const override { return 2; }
    void prepare() override;
    void check() override;
    void postProcess() override;
    virtual bool needsCookie() const { return true; }
    // Channels 3 and 4 sign their requests.
    virtual bool isSignedChannel() const;
    virtual void handleError(long long code);
};

}  // namespace calder
