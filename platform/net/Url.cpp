/*
 * Takes a URL text apart with libcurl and keeps its scheme, host and path in one canonical form.
 * Unwanted characters and forms are refused on the raw text, before libcurl sees it; then the
 * parts are read, the path is decoded, and only after that are its dot segments resolved. The
 * folder test puts its argument through the same path cleaning, so that both sides compare alike.
 */
#include "platform/net/Url.h"

#include <curl/curl.h>

#include <memory>
#include <vector>

#include "platform/net/CurlLibrary.h"

namespace platform {
namespace {

// Folds ASCII letters only, so the result doesn't depend on the locale.
std::string asciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Owns a string handed out by curl_url_get, which has to be released with curl_free; null is fine
// there.
struct CurlText {
    char* text = nullptr;
    ~CurlText() { curl_free(text); }
};

// Resolves "." and ".." lexically; ".." at the top stays at the top.
std::string normalised(std::string_view path) {
    // Empty segments are dropped too: "/a//b/./../c" gives "/a/c", and "/a/b/.." gives "/a/" with
    // a closing slash.
    std::vector<std::string_view> segments;
    size_t at = 0;
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view segment = path.substr(at, slash - at);
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        at = slash + 1;
    }
    std::string out;
    for (auto segment : segments) {
        out += '/';
        out += segment;
    }
    const bool trailing = !path.empty() && (path.back() == '/' || path.ends_with("/.") || path.ends_with("/.."));
    if (out.empty() || trailing) out += '/';
    return out;
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text, std::string* error) {
    auto refuse = [&](const char* why) -> std::optional<Url> {
        if (error) *error = why;
        return std::nullopt;
    };
    // This refuses a NUL as well, so the C string given to libcurl below holds the whole text.
    for (unsigned char c : text) {
        if (c <= 0x20 || c == 0x7f) return refuse("control character or space");
        if (c == '\\') return refuse("backslash");
    }
    // Only the plain "scheme://" form; what parsers repair ("https:/host") is refused.
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || text.substr(colon + 1, 2) != "//") return refuse("not scheme://");
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), &curl_url_cleanup);
    if (!u) return refuse(CurlLibrary::load() ? "out of memory" : "the URL parser cannot be loaded");
    const std::string copy(text);
    if (curl_url_set(u.get(), CURLUPART_URL, copy.c_str(), 0) != CURLUE_OK) return refuse("not an absolute URL");
    CurlText user, password, scheme, host, path;
    if (curl_url_get(u.get(), CURLUPART_USER, &user.text, 0) == CURLUE_OK ||
        curl_url_get(u.get(), CURLUPART_PASSWORD, &password.text, 0) == CURLUE_OK)
        return refuse("user information before the host");
    if (curl_url_get(u.get(), CURLUPART_SCHEME, &scheme.text, 0) != CURLUE_OK) return refuse("no scheme");
    if (curl_url_get(u.get(), CURLUPART_HOST, &host.text, 0) != CURLUE_OK) host.text = nullptr;
    // Decoded before normalising, so that "%2e%2e" counts as "..".
    if (curl_url_get(u.get(), CURLUPART_PATH, &path.text, CURLU_URLDECODE) != CURLUE_OK) return refuse("bad path");
    // libcurl decodes into a C string: a decoded NUL would end the path early.
    CurlText rawPath;
    if (curl_url_get(u.get(), CURLUPART_PATH, &rawPath.text, 0) != CURLUE_OK) return refuse("bad path");
    const std::string_view raw(rawPath.text);
    // Searched undecoded: "%2500" passes, since it decodes once to the literal text "%00".
    if (raw.find("%00") != std::string_view::npos) return refuse("NUL in the path");
    Url url;
    url.scheme_ = asciiLower(scheme.text);
    url.host_ = host.text ? asciiLower(host.text) : std::string();
    url.path_ = normalised(path.text);
    return url;
}

bool Url::pathIsInside(std::string_view folder) const {
    if (folder.empty() || folder.front() != '/') return false;
    std::string prefix = normalised(folder);
    // The closing slash keeps "/app/webpages2/x" out of "/app/webpages", and the strict size test
    // below leaves out the folder itself.
    if (prefix.back() != '/') prefix += '/';
    return path_.size() > prefix.size() && path_.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace platform
