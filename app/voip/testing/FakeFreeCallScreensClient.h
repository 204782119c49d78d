#pragma once
// Tests only: calling screens installed for the fake's life; each answer is a function the
// test may replace (no page, nothing recognised, an ended call ignored, by default).
#include <functional>

#include "app/voip/FreeCallScreensClient.h"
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

    Page makeCallScreen(const std::string& number, int mode) override { return callScreen(number, mode); }
    Page makeCallbackWizard(const std::string& number) override { return callbackWizard(number); }
    bool isCallScreen(const platform::ViewController& page) override { return callScreenCheck(page); }
    bool isHangupPage(const platform::ViewController& page) override { return hangupPageCheck(page); }
    void callEnded(int seconds) override { ended(seconds); }

private:
    platform::testing::ScopedClient<FreeCallScreensClient> installed_{*this};
};
