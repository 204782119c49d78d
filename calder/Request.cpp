/*
 * Marshals a request's message into its body and supplies the values read from the host's
 * settings. Both go through the one FeatureExecutor, so it has to exist before they give a useful
 * result. The subclass picks the marshaller through marshallerType().
 */
#include "calder/Request.h"

#include "calder/Feature.h"
#include "calder/HostInterfaces.h"
#include "calder/IMarshaller.h"

namespace calder {
namespace {

// A missing executor or setting store reads as an empty string, which callers cannot tell from a
// stored empty value.
std::string storedSetting(const char* key) {
    FeatureExecutor* executor = FeatureExecutor::instance();
    ISetting* setting = executor ? executor->setting() : nullptr;
    return setting ? setting->get(key) : std::string();
}

int marshallerFor(HttpMethod method) { return method == HttpMethod::GET ? MarshallerType::Url : MarshallerType::Json; }

}  // namespace

// The marshaller gets the current body_, so a second call without setBody("") in between adds to
// the old text. Without an executor, marshaller or message the result is 0 and the body stays as
// it was.
int IRequest::marshal() {
    FeatureExecutor* executor = FeatureExecutor::instance();
    IMarshaller* marshaller = executor ? executor->marshaller(marshallerType()) : nullptr;
    if (!marshaller || !message_) return 0;
    return marshaller->marshal(*message_, body_) ? 1 : 0;
}

HttpRequest::HttpRequest(std::string hostKey, long long port, std::string path, HttpMethod method)
    : hostKey_(std::move(hostKey)), port_(port), path_(std::move(path)), method_(method) {}

ZVHttpRequest::ZVHttpRequest(std::string hostKey, long long port, std::string path, HttpMethod method)
    : HttpRequest(std::move(hostKey), port, std::move(path), method) {}

// Goes through the virtual method(), so a subclass that overrides it also changes the body format.
int ZVHttpRequest::marshallerType() const { return marshallerFor(method()); }

std::string ZVHttpRequest::cookie() const { return storedSetting(kCookieKey); }

SecureHttpRequest::SecureHttpRequest(std::string hostKey, long long port, std::string path, HttpMethod method,
                                     long long version)
    : HttpRequest(std::move(hostKey), port, std::move(path), method), version_(version) {}

int SecureHttpRequest::marshallerType() const { return marshallerFor(method()); }

std::string SecureHttpRequest::cookie() const { return storedSetting(kCookieKey); }

std::string SecureHttpRequest::secret() const { return storedSetting(kSecretKey); }

}  // namespace calder
