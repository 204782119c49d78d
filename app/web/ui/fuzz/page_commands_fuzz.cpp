// The arguments of the page commands as a page sends them through the script bridge:
// the input's first line names the command (any other first line picks one by its first
// byte), the rest is the command's data, sent as text and, when it parses, as JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/account/ui/relogin/testing/FakeAccountPagesClient.h"
#include "app/foundation/settings/testing/FakeFreeCallEngineClient.h"
#include "app/foundation/usage/UsageRecorder.h"
#include "app/foundation/usage/testing/FakeUsageSessionClient.h"
#include "app/net/testing/FakeActivationClient.h"
#include "app/net/testing/FakeReLoginClient.h"
#include "app/net/testing/FakeServerVisitsClient.h"
#include "app/numbers/testing/FakeNumberContactsClient.h"
#include "app/presentation/testing/FakePresentationClient.h"
#include "app/uikit/sheets/testing/FakeGuidePointsClient.h"
#include "app/uikit/testing/FakeAppContext.h"
#include "app/uikit/testing/FakeBrowserRoute.h"
#include "app/web/ui/FennickWebHandler.h"
#include "app/web/testing/FakeWebPagesClient.h"
#include "app/web/testing/ScopedTamarackLogSink.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Location.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ButtonPanel.h"

using platform::Value;

namespace {

const std::vector<std::string>& commandNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all = FennickWebHandler::generalCommandNames();
        for (const auto& name : FennickWebHandler::yellowPageCommandNames()) all.push_back(name);
        return all;
    }();
    return names;
}

// Page storage and records go to a scratch home of the process, on a fake clock.
void setUpOnce() {
    char folder[] = "/tmp/dialer-fuzz-page-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    platform::Device::setHomeDirectory(folder);
    platform::Clock::install(std::make_shared<platform::FakeClock>());
    platform::LocationManager::setAuthorizationStatus(platform::LocationAuthorization::AuthorizedWhenInUse);
    static ScopedTamarackLogSink quiet([](const std::string&) {});
    // Every client a page command can reach, as the launch installs them: nothing placed,
    // opened, claimed or sent, and no navigation.
    static FakeWebPagesClient webPages;
    static FakeAppContext context;
    static FakeAccountPagesClient accountPages;
    static FakeReLoginClient reLogin;
    static FakeActivationClient activation;
    static FakeServerVisitsClient serverVisits;
    static FakePresentationClient presentation;
    static FakeUsageSessionClient usageSession;
    static FakeFreeCallEngineClient freeCallEngine;
    static FakeNumberContactsClient numberContacts;
    static FakeBrowserRoute browserPage;
    static FakeGuidePointsClient guidePoints;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (setUpOnce(), true);
    (void)ready;
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    std::string name = input.substr(0, newline);
    const std::string argument = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    bool known = false;
    for (const auto& n : commandNames()) known = known || n == name;
    if (!known) name = commandNames()[static_cast<uint8_t>(input[0]) % commandNames().size()];

    FennickWebHandler handler(nullptr, nullptr, nullptr);
    handler.registerHandler();
    Value::Array messages{
        Value(Value::Dictionary{{"handlerName", Value(name)}, {"callbackId", Value("q1")}, {"data", Value(argument)}})};
    if (auto json = platform::Json::parse(argument))
        messages.push_back(
            Value(Value::Dictionary{{"handlerName", Value(name)}, {"callbackId", Value("q2")}, {"data", *json}}));
    if (auto queue = platform::Json::write(Value(std::move(messages)))) handler.bridge().processQueue(*queue);
    platform::pumpUntilIdle();
    // Dialogs a command showed close unanswered.
    for (const auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    platform::pumpUntilIdle();
    platform::ButtonPanel::dismissAllWithoutCallbacks();
    UsageRecorder::reset();
    platform::UserDefaults::resetAll();
    return 0;
}
