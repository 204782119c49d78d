// Fuzz entry point: the downloaded travel-number list, as gzip data or plain text; every
// kept line must be a phone number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/jobs/schedule/ServerNumberCheckScheduleTask.h"
#include "platform/net/Gzip.h"

namespace {
void check(const std::string& text) {
    const std::string kept = ServerNumberCheckScheduleTask::phoneNumberLines(text);
    size_t start = 0;
    while (start < kept.size()) {
        size_t end = kept.find('\n', start);
        if (end == std::string::npos) end = kept.size();
        for (size_t i = start; i < end; ++i)
            if (!(kept[i] >= '0' && kept[i] <= '9') && !(kept[i] == '+' && i == start)) __builtin_trap();
        start = end + 1;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    check(input);
    if (auto inflated = platform::gzip::decompress(input, 1u << 20)) check(*inflated);
    return 0;
}
