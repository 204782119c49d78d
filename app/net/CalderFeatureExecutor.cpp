#include "app/net/CalderFeatureExecutor.h"

#include "calder/Feature.h"
#include "calder/HostInterfaces.h"
#include "calder/Request.h"
#include "platform/dispatch/Queue.h"

std::shared_ptr<platform::Queue> CalderFeatureExecutor::getQueue() {
    static const std::shared_ptr<platform::Queue> queue = platform::Queue::serial("calder.feature.executor");
    return queue;
}

std::optional<std::string> CalderFeatureExecutor::getToken() {
    calder::FeatureExecutor* executor = calder::FeatureExecutor::instance();
    calder::ISetting* setting = executor ? executor->setting() : nullptr;
    if (!setting) return std::nullopt;
    const std::string cookie = setting->get(calder::kCookieKey);
    if (cookie.empty()) return std::nullopt;
    static constexpr std::string_view kPrefix = "auth_token=";
    const size_t at = cookie.find(kPrefix);
    if (at != std::string::npos && cookie.find(';') != std::string::npos) {
        const size_t start = at + kPrefix.size();
        const size_t end = cookie.find(';', start);
        return cookie.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    return cookie;
}
