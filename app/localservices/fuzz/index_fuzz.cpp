// An index document as the local file, the network copy or a coupon page brings it: read,
// merged twice (the second time under a black list) and sorted; every group and record
// is asked for its validity and valid copy.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/localservices/IndexData.h"
#include "platform/foundation/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto document = platform::Json::parse(text);
    if (!document) return 0;
    IndexData read = IndexData::initWithJson(*document);
    IndexData merged;
    merged.mergeWithOther(&read);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIndexCategoryBlackList,
                                 platform::Value::Array{platform::Value("A")});
    merged.mergeWithOther(&read);
    UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kIndexCategoryBlackList);
    merged.sortWithIndex();
    for (const auto& group : merged.groupArray)
        for (const auto& section : group->sectionArray) (void)section->isValid();
    return 0;
}
