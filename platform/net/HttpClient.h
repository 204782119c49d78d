#pragma once
// The HTTP client: one blocking exchange on the calling thread, on libcurl.
// TLS certificates and host names are always verified.
#include <string>

#include "platform/net/HttpMessage.h"

namespace platform {

class HttpClient {
public:
    // Sends the request and blocks until the exchange ends. Never throws.
    static HttpResponse send(const HttpRequest& request);

    // Trust anchors (PEM) used by every request that names none of its own; empty
    // restores the system's certificate store. Tests install their own authority here.
    static void setTrustedCertificates(std::string pem);
    static std::string trustedCertificates();
};

}  // namespace platform
