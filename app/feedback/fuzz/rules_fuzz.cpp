// Both rule-file readers over the same bytes: reply rules and tag rules.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/feedback/AutoFeedback.h"
#include "app/feedback/AutoTag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    std::vector<std::shared_ptr<AutoFeedbackMessage>> replies;
    // Only crashes and leaks count here; either answer is fine.
    (void)AutoFeedback::parse(xml, replies);
    std::vector<std::shared_ptr<AutoTagMessage>> tags;
    (void)AutoTag::parse(xml, tags);
    return 0;
}
