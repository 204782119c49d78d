// A page's message queue as the script bridge receives it: messages with and without
// handler names, callback ids and answers; every answer is escaped for the page.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/web/Tamarack.h"
#include "app/web/testing/ScopedTamarackLogSink.h"
#include "platform/foundation/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScopedTamarackLogSink quiet([](const std::string&) {});
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto echo = [](const platform::Value& value, const Tamarack::ResponseCallback& respond) { respond(value); };
    auto bridge = Tamarack::bridgeForWebView(nullptr, nullptr, echo);
    bridge->registerHandler("echo", echo);
    bridge->registerHandler("silent", [](const platform::Value&, const Tamarack::ResponseCallback&) {});
    bridge->callHandler("echo", platform::Value("from native"), [](const platform::Value&) {});
    bridge->processQueue(text);
    if (auto json = platform::Json::write(platform::Value(text))) Tamarack::escapeForShell(*json);
    return 0;
}
