#pragma once
// What the settings record and the login contract ask of the free-call engine, which lies
// above them: start it (true when it runs) and stop it. app/shell installs the one
// implementation; callers read it through platform::Client<FreeCallEngineClient>::get().
#include "platform/base/Client.h"

class FreeCallEngineClient {
public:
    static constexpr const char* kClientName = "FreeCallEngineClient";
    virtual ~FreeCallEngineClient() = default;

    [[nodiscard]] virtual bool startEngine() = 0;
    virtual void stopEngine() = 0;
};
