#pragma once
// Tests only: calling screens installed for the fake's life, with the routes of the calling
// screen, the after-call page and the call-back wizard; each answer is a function the
// test may replace (no page, nothing recognised, an ended call ignored, by default).
#include <functional>

#include "app/voip/FreeCallScreensClient.h"
#include "app/uikit/testing/ScopedRoute.h"
#include "platform/base/testing/ScopedClient.h"

class FakeFreeCallScreensClient : public FreeCallScreensClient {
public:
    using Page = std::shared_ptr<platform::ViewController>;
    std::function<Page(const std::string& number, int mode)> callScreen = [](const std::string&, int) {
        return Page();
    };
    std::function<Page(const std::string& number)> callbackWizard = [](const std::string&) { return Page(); };
    std::function<bool(const platform::ViewController&)> callScreenCheck = [](const platform::ViewController&) {
        return false;
    };
    std::function<bool(const platform::ViewController&)> hangupPageCheck = [](const platform::ViewController&) {
        return false;
    };
    std::function<void(int seconds)> ended = [](int) {};

    void callEnded(int seconds) override { ended(seconds); }

private:
    platform::testing::ScopedClient<FreeCallScreensClient> installed_{*this};
    ScopedRoute<route::CallScreen> callScreenRoute_{
        [this](const auto& r) { return callScreen(r.number, r.mode); },
        [this](const platform::ViewController& p) { return callScreenCheck(p); }};
    ScopedRoute<route::AfterCall> afterCallRoute_{
        nullptr, [this](const platform::ViewController& p) { return hangupPageCheck(p); }};
    ScopedRoute<route::CallbackWizard> wizardRoute_{[this](const auto& r) { return callbackWizard(r.number); }};
};
