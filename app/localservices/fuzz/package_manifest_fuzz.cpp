// What the web-bundle updater reads from a package and its check: the version texts
// (the package's "version.txt", a check's Content-Length) and the city table
// ("city_en_zh") with the names looked up in it. The first byte picks which.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/localservices/UpdateService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        (void)UpdateService::versionOf(text);
        return 0;
    }
    const auto table = UpdateService::cityTableOf(text);
    if (!table) return 0;
    for (const char* name : {"beijing", "北京", "Shanghai", ""})
        if (UpdateService::selectedCityIn(*table, name).empty()) std::abort();
    for (const auto& [key, value] : *table)
        if (UpdateService::selectedCityIn(*table, key).empty()) std::abort();
    return 0;
}
