#pragma once
// What the settings record asks of the scheduled server visits, which lie above it: fetch the
// free-call configuration files anew after the free-call switch changed. app/shell installs
// the one implementation; read through platform::Client<FreeCallConfigClient>::get().
#include "platform/base/Client.h"

class FreeCallConfigClient {
public:
    static constexpr const char* kClientName = "FreeCallConfigClient";
    virtual ~FreeCallConfigClient() = default;

    virtual void freeCallSwitchChanged() = 0;
};
