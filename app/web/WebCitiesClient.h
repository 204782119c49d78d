#pragma once
// What the web pages' location helper asks of the local-services library above it: the city
// table. app/shell installs the one implementation; read through
// platform::Client<WebCitiesClient>::get(). Any thread.
#include <optional>
#include <string>

#include "platform/base/Client.h"

class WebCitiesClient {
public:
    static constexpr const char* kClientName = "WebCitiesClient";
    virtual ~WebCitiesClient() = default;

    // The Chinese city name of the local-services city table for a geocoded name, or "全国".
    virtual std::string selectedCity(const std::optional<std::string>& name) = 0;
};
