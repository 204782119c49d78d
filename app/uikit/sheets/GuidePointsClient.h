#pragma once
// What the pull-down sheet's badges ask of the presentation library above it: a guide
// point's type, and the report that its badge was shown. app/shell installs the one
// implementation; read through platform::Client<GuidePointsClient>::get(). Main thread.
#include <string>

#include "platform/base/Client.h"

class GuidePointsClient {
public:
    static constexpr const char* kClientName = "GuidePointsClient";
    virtual ~GuidePointsClient() = default;

    // 1: a "new" badge; 2: a dot; anything else: no badge (-1 while the library is not started).
    virtual int guidePointType(const std::string& key) = 0;
    virtual void guidePointShown(const std::string& key) = 0;
};
