// An index document as the local file, the network copy or a coupon page brings it: read,
// merged twice (the second time under a black list) and sorted; every group and record
// is asked for its validity and valid copy.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/foundation/UserDefaultsManager.h"
#include "app/localservices/IndexData.h"
#include "platform/foundation/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto document = platform::Json::parse(text);
    if (!document) return 0;
    IndexData read = IndexData::initWithJson(*document);
    IndexData merged;
    merged.mergeWithOther(&read);
    UserDefaultsManager::setObjectForKey(platform::Value(platform::Value::Array{platform::Value("A")}),
                                         "index_category_black_list");
    merged.mergeWithOther(&read);
    UserDefaultsManager::removeObjectForKey("index_category_black_list");
    merged.sortWithIndex();
    for (const auto& group : merged.groupArray)
        for (const auto& section : group->sectionArray) (void)section->isValid();
    return 0;
}
