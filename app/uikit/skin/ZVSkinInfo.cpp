#include "app/uikit/skin/ZVSkinInfo.h"

#include "app/uikit/skin/ZVDialerResource.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"

namespace {
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Numbers and numeric strings; anything else 0.
long long integerOf(const platform::Value& v) {
    if (v.isNumber()) return v.integerValue();
    if (v.isString()) {
        try {
            return std::stoll(v.stringValue());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}
}  // namespace

std::shared_ptr<ZVSkinInfo> ZVSkinInfo::initWithContentsOfFile(const std::string& path, bool trusted) {
    auto plist = platform::PropertyList::readFile(path);
    if (!plist || !plist->isDictionary()) return nullptr;
    const platform::Value& d = *plist;
    auto info = std::make_shared<ZVSkinInfo>();
    info->isDefault = trusted && d["default"].boolValue();
    info->isBuiltIn = trusted && d["builtIn"].boolValue();
    // The key of the display name is itself a localised text; a skin without a name in the
    // language in use shows its English one.
    info->name = d[platform::Localization::localizedString("theme_name_en_us")].stringValue();
    if (info->name.empty()) info->name = d["theme_name_en_us"].stringValue();
    info->skinID = d["id"].stringValue();
    info->skinDir = folderOf(path);
    info->version = integerOf(d["version"]);
    if (info->name.empty() || info->skinID.empty() || info->skinDir.empty()) return nullptr;
    const std::string& icon = d["icon"].stringValue();
    if (!icon.empty()) info->skinIcon = ZVDialerResource::imageInFolder(info->skinDir + "/images", icon);
    return info;
}
