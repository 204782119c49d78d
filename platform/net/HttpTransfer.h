#pragma once
// An asynchronous HTTP exchange. The transfer runs on a thread of its own; the answer's
// head, its body in chunks, and then either the end or the failure arrive as calls on
// the run loop of the thread that started it, in that order. After cancel() (on that
// thread) no further call arrives. Body bytes are delivered as they came, never
// decoded. Redirects are followed only to https addresses on the hosts the caller
// allows; any other redirect fails the transfer. A transfer that receives nothing for
// the idle time-out fails.
//
//   auto t = platform::HttpTransfer::start(request, callbacks, options);
//   ...
//   t->cancel();
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/Duration.h"
#include "platform/net/HttpMessage.h"

namespace platform {

class HttpTransfer {
public:
    struct Head {
        int status = 0;
        HttpHeaders headers;
        // The address that answered, after redirects.
        std::string url;
        // Content-Length of the body, −1 when the answer does not say.
        int64_t expectedContentLength = -1;
    };
    struct Callbacks {
        std::function<void(const Head&)> onResponse;
        std::function<void(const std::string& chunk)> onData;
        std::function<void(const std::string& error)> onFailure;
        std::function<void()> onFinish;
    };
    struct Options {
        // No byte for this long (or no connection within it) fails the transfer.
        Duration idleTimeout = std::chrono::seconds(60);
        // Hosts (compared without case) that a redirect may lead to, over https only.
        std::vector<std::string> redirectHosts;
        int maxRedirects = 5;
    };

    // Starts the exchange of `request` (method, url, headers, body, proxy, trust anchors;
    // the device-side host map of HttpClient applies).
    // Call on a thread that serves its run loop.
    static std::shared_ptr<HttpTransfer> start(const HttpRequest& request, Callbacks callbacks, Options options);
    // Stops the exchange; no callback arrives after this returns (on the starting thread).
    void cancel();
    bool isCancelled() const;
    ~HttpTransfer();

    // Whether a redirect to `url` is allowed by `options`.
    static bool redirectAllowed(const std::string& url, const Options& options);

    struct State;
    explicit HttpTransfer(std::shared_ptr<State> state);

private:
    std::shared_ptr<State> state_;
};

}  // namespace platform
