#pragma once
// The session cookie shared by both feature families.
#include <string>

namespace calder {

class Feature;
class HttpResponse;

// True when the cookie text holds a lower-case UUID (8-4-4-4-12) anywhere.
bool isSessionCookie(const std::string& cookieText);

namespace session {

// The request's stored cookie, or empty.
std::string requestCookie(const Feature& feature);
// The HTTP response of a feature, or null.
HttpResponse* httpResponse(const Feature& feature);
// Forgets the cookie of an earlier answer before a run.
void forgetAnswerCookie(const Feature& feature);
// The common part of post-processing: false when no answer arrived; else takes
// over the answer's cookie when it is a session cookie (stores it and raises
// CookieUpdated). Other cookies are ignored.
[[nodiscard]] bool takeOverAnswer(const Feature& feature);
// Raises an event through the host's handler; false without a handler.
bool raise(int event);

}  // namespace session
}  // namespace calder
