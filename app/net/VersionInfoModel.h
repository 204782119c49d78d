#pragma once
// The fields of the update server's version file.
#include <cstdint>
#include <string>

#include "platform/foundation/Value.h"

struct VersionInfoModel {
    int32_t version = 0;
    std::string url;
    std::string description_en_us;
    std::string description_zh_cn;
    std::string description_zh_tw;

    // From the version file's object; "version" may be a number or a text of one (a
    // text that is not a number counts as 0).
    static VersionInfoModel fromDictionary(const platform::Value::Dictionary& d);
};
