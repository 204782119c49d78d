#pragma once
// The rule file's global settings: when and over which network to look for a new rule
// file, and the quiet periods. Connection kinds: 1 wifi, 2 mobile, 3 any, 4 wifi_first,
// 0 sameascheck.
#include "platform/foundation/Value.h"

class GlobalStrategy {
public:
    GlobalStrategy() = default;
    // From the `strategy` element's dictionary.
    explicit GlobalStrategy(const platform::Value& dictionary);
    static GlobalStrategy initWithDictonary(const platform::Value& dictionary) { return GlobalStrategy(dictionary); }

    int connection = 4;
    float checkInterval = 1.0f;  // days
    int toolbarQuietDays = 0;    // -1: always quiet
    int statusbarQuietDays = 0;
    int startupQuietDays = 0;
    int uploadConnection = 0;
    float uploadInterval = 0.0f;
};
