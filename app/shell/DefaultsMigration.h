#pragma once
// The first step of every launch: brings the user defaults an earlier build left up to
// this build, once per build (LAST_LAUNCH_VERSION). Main thread, before anything else
// reads the user defaults.
#include "app/foundation/BuildInfo.h"

class DefaultsMigration {
public:
    static constexpr const char* kBuildNumber = BuildInfo::kBuildNumber;
    static void setDefaultKeys();
};
