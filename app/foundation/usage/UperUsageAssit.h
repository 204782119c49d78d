#pragma once
// The application's assistant for the usage library: its documents folder, the session
// token of the service-request layer, and "usage_upload_strategy.xml". Uploads go over
// HTTPS, so that the token is never sent in clear.
#include <functional>
#include <optional>
#include <string>

#include "app/foundation/usage/UsageAbsUsageAssist.h"

class UperUsageAssit : public UsageAbsUsageAssist {
public:
    std::optional<std::string> token() override;
    std::optional<std::string> storagePath() override;
    std::optional<std::string> strategyFileName() override;
    std::optional<bool> canUseHttps() override { return true; }

    // Where the session cookie comes from: the service-request layer installs its reader.
    // Without one there is no token.
    using CookieSource = std::function<std::optional<std::string>()>;
    static void setSessionCookieSource(CookieSource source);
    // The token inside a session cookie: the text after a leading "auth_token=" up to the
    // first ";" when the cookie holds both, else the whole cookie.
    static std::string tokenFromCookie(const std::string& cookie);
};
