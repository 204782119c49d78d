#pragma once
// The shared local-services data updater, so far the city-name table: city names from
// the geocoder, in Latin or Chinese letters, turned into the Chinese names the
// local-services pages use. The table comes with the web bundle in the web-page work
// space; it is read again while it is missing. The launch gives its city lookup to the
// web pages. Safe from any thread.
#include <optional>
#include <string>

#include "platform/base/Mutex.h"
#include "platform/foundation/Value.h"

class UpdateService {
public:
    static UpdateService& instance();

    // The web-page work space: "webpages" in the documents folder.
    static std::string getWebSearchPath();
    static std::optional<std::string> readFromFile(const std::string& path);

    // The Chinese name for the pages, or "全国".
    std::string getSelectedCity(const std::optional<std::string>& name);
    // The table in the work space, or nothing when missing or not a JSON object.
    std::optional<platform::Value::Dictionary> getCityData() const;

    platform::Value::Dictionary cityData() const;
    void setCityData(platform::Value::Dictionary data);

private:
    UpdateService() = default;
    mutable platform::Mutex mutex_;
    platform::Value::Dictionary cityData_ GUARDED_BY(mutex_);
};
