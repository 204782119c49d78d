/*
 * Copies a parsed version dictionary into a record, field by field. An absent or mistyped key
 * leaves that field at 0 or empty instead of failing the whole conversion.
 */
#include "app/net/VersionInfoModel.h"

#include <cstdlib>

using platform::Value;

namespace {
std::string text(const Value::Dictionary& d, const char* key) {
    auto it = d.find(key);
    return it != d.end() && it->second.isString() ? it->second.stringValue() : std::string();
}
}  // namespace

VersionInfoModel VersionInfoModel::fromDictionary(const Value::Dictionary& d) {
    VersionInfoModel m;
    auto it = d.find("version");
    if (it != d.end()) {
        // atoi stops at the first non-digit, so "12" gives 12 and "5.1" gives 5.
        if (it->second.isString())
            m.version = std::atoi(it->second.stringValue().c_str());
        else if (it->second.isNumber())
            m.version = static_cast<int32_t>(it->second.intValue());
    }
    m.url = text(d, "url");
    m.description_en_us = text(d, "description_en_us");
    m.description_zh_cn = text(d, "description_zh_cn");
    m.description_zh_tw = text(d, "description_zh_tw");
    return m;
}
