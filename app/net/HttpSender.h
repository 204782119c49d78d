#pragma once
// One synchronous HTTP exchange for one send of a feature: builds the URL, headers and
// body from the library's request (with token, timestamp, version and, on two channels,
// a signature), sends it with a fallback over the stored proxy hosts, and writes status,
// body and Set-Cookie of one exchange back into the library's response.
//
// Credentials travel only over TLS: every channel uses https on port 443 unless a host
// is set to plain http, and then neither the Cookie header nor the token is sent.
#include <memory>
#include <string>

#include "platform/net/HttpMessage.h"

namespace calder {
class HttpRequest;
class HttpResponse;
}  // namespace calder

class HttpSender {
public:
    HttpSender(calder::HttpRequest& request, calder::HttpResponse& response, bool useHttps);
    HttpSender(calder::HttpRequest& request, calder::HttpResponse& response, int secureType);

    // "host:port" for a host key ("DYNAMIC_SERVICE", "OPT_DYNAMIC_SERVICE",
    // "STATIC_SERVICE" or a host name itself).
    static std::string hostUrlForUrlPort(const std::string& hostKey, int port);
    // Deployment settings: the host behind a host key, and hosts that are spoken to in
    // plain http (channels 0, 2, 3 and 4 only).
    static void setServiceHost(const std::string& hostKey, const std::string& host);
    static void setPlainHttpHost(const std::string& host, bool plain);
    static bool isPlainHttpHost(const std::string& host);

    // False for 200, 408 and 500 and for a 4xx answer with a body: those are not tried
    // again through the proxies.
    static bool ifNeedRerequest(const platform::HttpResponse& answer);

    void sendRequest();

    const platform::HttpRequest& clientRequest() const { return request_; }
    const std::string& lastUrl() const { return request_.url; }

    // The proxy port of the stored proxy hosts.
    static constexpr int kProxyPort = 8080;
    static constexpr double kTimeoutSeconds = 5.0;

private:
    void generateRequest(const std::string& url, const std::string& cookie, const std::string& body, bool isPost,
                         const std::string& path);
    platform::HttpResponse requestByProxy(platform::HttpResponse direct);

    calder::HttpResponse& response_;
    platform::HttpRequest request_;
    std::string path_;  // for log lines
    bool compressBody_ = true;
};
