#pragma once
// The description of a link that local-services data, service-account messages and
// advertisements hand to the web pages: its address and how to dress it (query text,
// page-storage values, the session token, a time stamp and signature, the city); the
// page that opens it is app/web/ui/LinkPage.h. The session token goes only to https links
// of the application's own service hosts. A plain value; main thread.
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

class QXUrl {
public:
    QXUrl() = default;
    // The address alone: no parameters, every flag off.
    static QXUrl initWithUrl(const std::optional<std::string>& url);
    // From a link object; missing keys stay empty, "needWrap" defaults to true.
    static QXUrl initWithJson(const platform::Value& json);

    // The address to load, or nothing without an address.
    std::optional<std::string> urlWrapper() const;
    // The signature of a wrapped address: the services expect it empty.
    static std::string signWithUrlAndNeedLogin(const std::string& url, bool needLogin);
    // Adds "_=1" (when there is no query), the stored city while it is fresh, and the
    // session token as "auth_token" (unless a token is there already).
    void addOtherParams();
    // Opens the link in a new local-services page pushed on the application's navigation.
    // Defined with that page, in app/web/ui/LinkPage.cpp: its callers include LinkPage.h.
    void startWebView() const;
    bool isValid() const { return url && !url->empty(); }
    // Every character but letters, digits and "-._~" as %XX of its UTF-8 bytes.
    static std::string encodeUrl(const std::string& text);
    // The whole address made loadable: spaces, controls, non-ASCII and other characters
    // that may not stand in an address are escaped; reserved characters and existing
    // escapes stay.
    static std::string escapeAddress(const std::string& address);
    // The city counts as fresh for three days after it was stored (seconds).
    static constexpr long long kCityFreshSeconds = 259200;

    QXUrl copy() const { return *this; }
    QXUrl mutableCopy() const { return *this; }

    std::optional<std::string> url;
    std::optional<std::string> localUrl;
    std::optional<std::string> controller;
    std::optional<std::string> params;
    std::optional<std::vector<std::string>> nativeParams;
    bool needWrap = false;
    bool needLogin = false;
    bool needSign = false;
    bool external = false;
    std::optional<std::string> titleBar;
    bool navigateBar = false;
    std::optional<std::string> quitAlert;

private:
    // The session token for this link's host, or "" when it may not have it.
    std::string tokenForLink() const;
};
