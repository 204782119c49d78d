// A link from another application or a page: the dial link's number, the application's
// own schemes, the allow-listed hosts and the bridge's trust test.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/shell/push/WebPageMakers.h"
#include "app/shell/push/ShellURLHandler.h"
#include "app/web/Tamarack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto number = ShellURLHandler::dialNumber(text))
        if (number->empty() || number->size() > 64) __builtin_trap();
    ShellURLHandler::handleZVSchema(text);
    WebPageMakers::isAllowListedHttps(text);
    Tamarack::isTrustedPage(text);
    return 0;
}
