#pragma once
// What the settings record and the login contract ask of the free-call engine, which lies
// above them: start it (true when it runs), stop it, and fetch the free-call configuration
// anew after the free-call switch changed. app/shell installs the one implementation;
// callers read it through platform::Client<FreeCallEngineClient>::get().
#include "platform/base/Client.h"

class FreeCallEngineClient {
public:
    static constexpr const char* kClientName = "FreeCallEngineClient";
    virtual ~FreeCallEngineClient() = default;

    [[nodiscard]] virtual bool startEngine() = 0;
    virtual void stopEngine() = 0;
    virtual void freeCallSwitchChanged() = 0;
};
