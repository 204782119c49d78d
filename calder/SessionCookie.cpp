/*
 * Carries the session cookie from the answers of features to the host's setting. A run first
 * empties the response's cookie; once an answer is in, a new session cookie is stored and the
 * host's handler is told. Features whose request or response is not HTTP skip these steps.
 */
#include "calder/SessionCookie.h"

#include <pcre2posix.h>

#include "calder/Feature.h"
#include "calder/HostInterfaces.h"

namespace calder {

bool isSessionCookie(const std::string& cookieText) {
    // PCRE's POSIX interface: glibc's regcomp would take this for a basic
    // expression that never matches.
    regex_t re;
    // Without anchors the UUID may have text around it, and without REG_ICASE upper-case hex
    // digits do not match.
    if (regcomp(&re, "[0-9a-f]{8}-([0-9a-f]{4}-){3}[0-9a-f]{12}", 0) != 0) return false;
    const bool match = regexec(&re, cookieText.c_str(), 0, nullptr, 0) == 0;
    regfree(&re);
    return match;
}

namespace session {

std::string requestCookie(const Feature& feature) {
    const auto* request = dynamic_cast<const HttpRequest*>(feature.request());
    return request ? request->cookie() : std::string();
}

HttpResponse* httpResponse(const Feature& feature) { return dynamic_cast<HttpResponse*>(feature.response()); }

void forgetAnswerCookie(const Feature& feature) {
    if (HttpResponse* response = httpResponse(feature)) response->setCookie(std::string());
}

bool takeOverAnswer(const Feature& feature) {
    if (!feature.response() || !feature.response()->hasData()) return false;
    HttpResponse* response = httpResponse(feature);
    if (!response || response->cookie().empty() || !isSessionCookie(response->cookie())) return true;
    FeatureExecutor* executor = FeatureExecutor::instance();
    // Stored before the event is raised, so that a handler reading the setting finds the new
    // cookie.
    if (executor && executor->setting()) executor->setting()->set(kCookieKey, response->cookie());
    raise(FeatureEvent::CookieUpdated);
    return true;
}

bool raise(int event) {
    FeatureExecutor* executor = FeatureExecutor::instance();
    IEventHandler* handler = executor ? executor->eventHandler() : nullptr;
    return handler ? handler->handle(event) : false;
}

}  // namespace session
}  // namespace calder
