// A message-query reply of the service-account server read from arbitrary text: every
// message it holds is read, with no overflow on any number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/serviceaccounts/PublicNumberFetch.h"
#include "platform/foundation/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parsed = platform::Json::parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!parsed) return 0;
    (void)pnfetch::messagesOfReply((*parsed)["result"], "13800000001");
    return 0;
}
