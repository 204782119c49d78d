#pragma once
#include "calder/Feature.h"

namespace calder {

// Family of the unsigned services: answers carry "error_code", 0 on success.
class ZVFeature : public Feature {
public:
    ZVFeature();
    int channelType() const override { return 0; }
    void prepare() override;
    void check() override;
    void postProcess() override;
    virtual bool needsCookie() const { return true; }
    virtual void handleError(long long code);
};

}  // namespace calder
