/*
 * Copies the five text members of one JSON entry into a record. Versions stay text and are not
 * parsed, so "-1" arrives as it was sent.
 */
#include "app/callerid/CalleridUpdateInfo.h"

#include "platform/foundation/Value.h"

std::shared_ptr<CalleridUpdateInfo> CalleridUpdateInfo::fromDictionary(const platform::Value& entry) {
    if (!entry.isDictionary()) return nullptr;
    auto info = std::make_shared<CalleridUpdateInfo>();
    info->fileId = entry["id"].stringValue();
    info->mainUrl = entry["main_url"].stringValue();
    info->mainVersion = entry["main_version"].stringValue();
    info->updateUrl = entry["update_url"].stringValue();
    info->updateVersion = entry["update_version"].stringValue();
    return info;
}
