// A download answer's header lines as a server sends them: each "Name: value" line is
// read into the headers, and the resume decision's Content-Range is parsed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/net/download/NetworkDataDownloader.h"
#include "platform/net/HttpMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::HttpHeaders headers;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
            headers.add(std::string(line.substr(0, colon)), std::string(value));
        }
        at = end + 1;
    }
    const int64_t start = NetworkDataDownloader::contentRangeStart(headers.get("Content-Range"));
    if (start < -1) __builtin_trap();
    NetworkDataDownloader::contentRangeStart(std::string(text));
    return 0;
}
