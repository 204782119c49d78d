/*
 * Builds the web address for a link from its description. initWithJson or initWithUrl fills the
 * fields; urlWrapper then returns a dressed copy and leaves the link unchanged, while
 * addOtherParams extends the stored address in place. Both ask tokenForLink for the session token,
 * and both read page storage through storedText.
 */
#include "app/web/QXUrl.h"

#include <cstdio>

#include "app/foundation/DictionaryDefault.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/web/LocalStorage.h"
#include "app/web/Tamarack.h"
#include "platform/base/PercentEncoding.h"
#include "platform/dispatch/Clock.h"

using platform::Value;

namespace {

std::optional<std::string> textOf(const Value& json, const char* key) {
    const Value& v = json[key];
    if (v.isString()) return v.stringValue();
    return std::nullopt;
}

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// A stored page-storage value as text (numbers as written), or nothing.
std::optional<std::string> storedText(const std::string& key) {
    Value v = LocalStorage::getItemWithKey(key);
    if (v.isString()) return v.stringValue();
    if (v.isNumber()) return v.description();
    return std::nullopt;
}

}  // namespace

QXUrl QXUrl::initWithUrl(const std::optional<std::string>& address) {
    QXUrl link;
    link.url = address;
    return link;
}

QXUrl QXUrl::initWithJson(const Value& json) {
    QXUrl link;
    if (!json.isDictionary()) {
        // Data that is no object still gives a link, but one without an address, so urlWrapper
        // returns nothing for it.
        link.needWrap = true;
        return link;
    }
    link.url = textOf(json, "url");
    link.localUrl = textOf(json, "localUrl");
    link.controller = textOf(json, "controller");
    link.params = textOf(json, "params");
    if (json["nativeParams"].isArray()) {
        std::vector<std::string> keys;
        for (const auto& k : json["nativeParams"].arrayValue())
            if (k.isString()) keys.push_back(k.stringValue());
        // Entries that are not text are skipped. An empty list is still set, which differs from a
        // missing key but adds nothing to the address.
        link.nativeParams = std::move(keys);
    }
    link.needWrap = DictionaryDefault::objectForKeyWithDefaultBoolValue(json, "needWrap", true);
    link.needLogin = DictionaryDefault::objectForKeyWithDefaultBoolValue(json, "needLogin", false);
    link.needSign = DictionaryDefault::objectForKeyWithDefaultBoolValue(json, "needSign", false);
    link.external = DictionaryDefault::objectForKeyWithDefaultBoolValue(json, "external", false);
    link.titleBar = textOf(json, "titleBar");
    link.quitAlert = textOf(json, "quitAlert");
    return link;
}

std::string QXUrl::tokenForLink() const {
    // A link that isTrustedPage turns down gets an empty text, so the token parameter still
    // appears in the address, without a value.
    if (!url || !Tamarack::isTrustedPage(*url)) return "";
    return CalderFeatureExecutor::getToken().value_or("");
}

std::string QXUrl::signWithUrlAndNeedLogin(const std::string&, bool) { return ""; }

std::optional<std::string> QXUrl::urlWrapper() const {
    if (!url) return std::nullopt;
    // From here on the text ends in "?" or "&" after each step, so every part can be appended
    // without checking what came before.
    std::string out = *url + (contains(*url, "?") ? "&" : "?");
    if (params && !params->empty()) out += *params + "&";
    if (nativeParams) {
        for (const auto& key : *nativeParams) {
            // A key with nothing stored is left out altogether, name included.
            auto value = storedText(key);
            if (value) out += key + "=" + encodeUrl(*value) + "&";
        }
    }
    if (needWrap) out += "_v=3&_token=" + tokenForLink() + "&";
    if (needSign) {
        char ts[32];
        std::snprintf(ts, sizeof ts, "%.0f", platform::Clock::now());
        out += std::string("_ts=") + ts + "&";
        // The signature comes last because it is given everything assembled so far, time stamp
        // included.
        out += "_sign=" + signWithUrlAndNeedLogin(out, needLogin) + "&";
    }
    out.pop_back();
    return out;
}

void QXUrl::addOtherParams() {
    if (!url) return;
    // Guarantees a query, so that the parts below can start with "&".
    if (!contains(*url, "?")) *url += "?_=1";
    // Stored in milliseconds but compared in seconds. A missing time counts as 0, which is far
    // older than the limit, so the city is then left out.
    const long long stored =
        LocalStorage::readTimeMs(UserDefaultsCatalogue::kNativeParamCityCacheTime).value_or(0) / 1000;
    const long long now = static_cast<long long>(platform::Clock::now());
    if (now - stored <= kCityFreshSeconds) {
        auto city = storedText(UserDefaultsCatalogue::kNativeParamCity.name);
        if (city && !city->empty()) *url += "&city=" + encodeUrl(*city);
    }
    // This search also matches "_token=" and "auth_token=", so an address that was already
    // wrapped, or already went through here, gets no second token.
    if (!contains(*url, "token=")) *url += "&auth_token=" + tokenForLink();
}

std::string QXUrl::encodeUrl(const std::string& text) {
    return platform::percentEncode(text, platform::percent::kUnreserved);
}

// Reserved characters and escapes already made stay, so that a whole address passes.
std::string QXUrl::escapeAddress(const std::string& address) {
    return platform::percentEncode(address, platform::percent::kAddress, true);
}
