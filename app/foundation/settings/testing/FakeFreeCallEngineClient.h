#pragma once
// Tests only: the free-call engine's and the free-call configuration's clients, installed for
// the fake's life; each answer is a function the test may replace (the engine does not
// start, by default).
#include <functional>

#include "app/foundation/settings/FreeCallConfigClient.h"
#include "app/foundation/settings/FreeCallEngineClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakeFreeCallEngineClient : public FreeCallEngineClient, public FreeCallConfigClient {
public:
    std::function<bool()> start = [] { return false; };
    std::function<void()> stop = [] {};
    std::function<void()> switchChanged = [] {};

    [[nodiscard]] bool startEngine() override { return start(); }
    void stopEngine() override { stop(); }
    void freeCallSwitchChanged() override { switchChanged(); }

private:
    platform::testing::ScopedClient<FreeCallEngineClient> installed_{*this};
    platform::testing::ScopedClient<FreeCallConfigClient> config_{*this};
};
