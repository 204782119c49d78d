// A URL from outside taken apart for a decision of trust; its path compared with a folder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/net/Url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto url = platform::Url::parse(text)) {
        if (url->path().empty() || url->path().front() != '/') __builtin_trap();
        if (url->path().find("/../") != std::string_view::npos) __builtin_trap();  // resolved
        url->pathIsInside("/app/webpages");
    }
    return 0;
}
