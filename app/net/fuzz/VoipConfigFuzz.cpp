// The downloaded free-call files through their checks: edge list, media configuration
// (as sent, and gzip-compressed so the line checks are reached), proxy list and
// advertisement servers. Nothing may crash, and nothing unchecked may come out.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <arpa/inet.h>

#include "app/net/ScheduleInternetVisit.h"
#include "app/net/testing/ScopedEdgeResolver.h"
#include "platform/net/Gzip.h"

namespace {

bool isIPv4(const std::string& text) {
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Host names never reach a real resolver here.
    static const ScopedEdgeResolver resolver([](const std::string& host) -> std::optional<std::string> {
        if (host.size() % 2) return std::nullopt;
        return std::string("10.0.0.1");
    });
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    for (const auto& edge : ScheduleInternetVisit::checkedEdgeList(input)) {
        const auto port = edge["port"].integerValue();
        if (!isIPv4(edge["address"].stringValue()) || port < 1 || port > 65535) std::abort();
    }
    for (const std::string& body : {std::string(input), platform::gzip::compress(input)}) {
        if (auto config = ScheduleInternetVisit::checkedVoipConfig(body)) {
            if (config->fec.find('\r') != std::string::npos || config->fec.find('$') == std::string::npos) std::abort();
        }
    }
    for (const auto& host : ScheduleInternetVisit::checkedProxyList(input))
        if (host.empty() || host.find_first_of(" \r\n/:") != std::string::npos) std::abort();
    for (const auto& [address, port] : ScheduleInternetVisit::checkedAdServers(input))
        if (!isIPv4(address) || port.integerValue() < 1 || port.integerValue() > 65535) std::abort();
    return 0;
}
