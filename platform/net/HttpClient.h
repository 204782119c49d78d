#pragma once
// The HTTP client: one blocking exchange on the calling thread, on libcurl.
// TLS certificates and host names are always verified.
#include <string>
#include <utility>
#include <vector>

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

    // Device-side host map: connections meant for "host:port" go to "address:port"
    // instead, for request URLs and proxies alike. The URL, the Host header and the
    // certificate checks stay as sent. Tests point service names at loopback servers.
    static void mapHost(const std::string& hostPort, const std::string& targetHostPort);
    static void clearHostMap();
    // The map as "host:port" → "address:port" pairs (for the asynchronous transfers).
    static std::vector<std::pair<std::string, std::string>> hostMap();
};

}  // namespace platform
