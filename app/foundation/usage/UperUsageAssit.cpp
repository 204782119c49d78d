#include "app/foundation/usage/UperUsageAssit.h"

#include "platform/base/Mutex.h"
#include "platform/foundation/Files.h"

namespace {
platform::Mutex g_mutex;
UperUsageAssit::CookieSource g_cookieSource GUARDED_BY(g_mutex);
}  // namespace

void UperUsageAssit::setSessionCookieSource(CookieSource source) {
    platform::MutexLock lock(g_mutex);
    g_cookieSource = std::move(source);
}

std::string UperUsageAssit::tokenFromCookie(const std::string& cookie) {
    const std::string key = "auth_token=";
    if (cookie.find(key) == std::string::npos || cookie.find(';') == std::string::npos) return cookie;
    size_t start = cookie.rfind(key, 0) == 0 ? key.size() : cookie.find(key) + key.size();
    size_t end = cookie.find(';', start);
    return cookie.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::optional<std::string> UperUsageAssit::token() {
    CookieSource source;
    {
        platform::MutexLock lock(g_mutex);
        source = g_cookieSource;
    }
    auto cookie = source ? source() : std::nullopt;
    if (!cookie) return std::nullopt;
    return tokenFromCookie(*cookie);
}

std::optional<std::string> UperUsageAssit::storagePath() { return platform::Files::documentsDirectory(); }

std::optional<std::string> UperUsageAssit::strategyFileName() { return std::string("usage_upload_strategy.xml"); }
