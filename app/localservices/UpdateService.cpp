#include "app/localservices/UpdateService.h"

#include <algorithm>

#include "app/web/YellowPageSeams.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"

using platform::Value;

namespace {
const char kWholeCountry[] = "全国";
}

UpdateService& UpdateService::instance() {
    static UpdateService* service = new UpdateService();
    return *service;
}

std::string UpdateService::getWebSearchPath() { return YellowPageSeams::webWorkSpacePath(); }

std::optional<std::string> UpdateService::readFromFile(const std::string& path) {
    return platform::Files::readTextFile(path);
}

std::optional<Value::Dictionary> UpdateService::getCityData() const {
    auto text = readFromFile(getWebSearchPath() + "/" + "city_en_zh");
    if (!text) return std::nullopt;
    auto parsed = platform::Json::parse(*text);
    if (!parsed || !parsed->isDictionary()) return std::nullopt;
    return parsed->dictionaryValue();
}

Value::Dictionary UpdateService::cityData() const {
    platform::MutexLock lock(mutex_);
    return cityData_;
}

void UpdateService::setCityData(Value::Dictionary data) {
    platform::MutexLock lock(mutex_);
    cityData_ = std::move(data);
}

std::string UpdateService::getSelectedCity(const std::optional<std::string>& name) {
    if (!name || name->empty()) return kWholeCountry;
    Value::Dictionary table = cityData();
    if (table.empty()) {
        table = getCityData().value_or(Value::Dictionary{});
        if (!table.empty()) setCityData(table);
    }
    std::string lowered = *name;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto it = table.find(lowered);
    if (it != table.end()) {
        return it->second.isString() && !it->second.stringValue().empty() ? it->second.stringValue() : kWholeCountry;
    }
    for (const auto& [key, value] : table) {
        if (value.isString() && value.stringValue() == *name) return *name;
    }
    return kWholeCountry;
}
