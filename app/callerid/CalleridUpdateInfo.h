#pragma once
// One entry of the caller-id data server's check file "packagelist".
#include <memory>
#include <string>

namespace platform {
class Value;
}

class CalleridUpdateInfo {
public:
    std::string fileId;         // "id": "1000" national (with its update database), "1100" tags
    std::string mainUrl;        // "main_url"
    std::string mainVersion;    // "main_version"
    std::string updateUrl;      // "update_url"
    std::string updateVersion;  // "update_version"; "-1" when there is none

    // The entry of a JSON object; members that are not strings read as empty. Null for
    // anything but an object.
    static std::shared_ptr<CalleridUpdateInfo> fromDictionary(const platform::Value& entry);
};
