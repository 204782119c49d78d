// Outside data of the usage library: the strategy file and the upload service's answer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/foundation/usage/UsageNetProcessor.h"
#include "app/foundation/usage/UsageStrategyController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    UsageNetProcessor::errorCodeOf(text);
    UsageStrategyController controller;
    (void)controller.parseXML(text);  // any answer will do; the parse must not crash
    controller.storageFor("path");
    UsageStrategyController::reset();
    return 0;
}
