/*
 * Turns a library request into a platform HTTP request, sends it and copies the outcome into the
 * library's response. A constructor settles scheme, host, port and query and hands them to
 * generateRequest, which fills request_; sendRequest then sends that and, if ifNeedRerequest says
 * so, tries the proxies. The response is held by reference and must outlive the sender. The host
 * tables are shared by all senders, so they should be configured before a sender is constructed,
 * as the URL is fixed there.
 */
#include "app/net/HttpSender.h"

#include <cstdint>
#include <map>

#include "app/foundation/StringAdditions.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/CalderNetLog.h"
#include "calder/Request.h"
#include "calder/Response.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/SecretStore.h"
#include "platform/net/Gzip.h"
#include "platform/net/HttpClient.h"

namespace {
// The account secret that signs requests; the login keeps it in the secret store.
constexpr const char* kSenderAccountSecretKey = "VOIP_ACCOUNT_SECRET";
// The test is "greater than": a body of 64 bytes goes out as it is, one of 65 is compressed if the
// request allows it.
constexpr std::size_t kPlainBodyLimit = 64;

platform::Mutex gHostsMutex;
// Deployment values: every service host is this device's own until configured.
std::map<std::string, std::string> gServiceHosts GUARDED_BY(gHostsMutex) = {
    {"DYNAMIC_SERVICE", "localhost"},
    {"OPT_DYNAMIC_SERVICE", "localhost"},
    {"STATIC_SERVICE", "localhost"},
};
// Holds only hosts set to plain http; being present is what counts, so switching a host back
// erases its entry.
std::map<std::string, bool> gPlainHosts GUARDED_BY(gHostsMutex);

std::string hostForKey(const std::string& hostKey) {
    platform::MutexLock lock(gHostsMutex);
    auto it = gServiceHosts.find(hostKey);
    // An unknown key is taken as the host name itself, which lets callers pass either.
    return it == gServiceHosts.end() ? hostKey : it->second;
}

// The token of the stored cookie: the rest of the last ";"-part that begins with
// "auth_token=", or empty.
std::string tokenOfCookie(const std::string& cookie) {
    static constexpr std::string_view kPrefix = "auth_token=";
    std::string token;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = cookie.find(';', start);
        const std::string part = cookie.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The prefix must stand at the very start of a part, and a later match replaces an earlier
        // one: "a=1;auth_token=x;auth_token=y" gives "y".
        if (part.rfind(kPrefix, 0) == 0) token = part.substr(kPrefix.size());
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return token;
}

}  // namespace

std::string HttpSender::hostUrlForUrlPort(const std::string& hostKey, int port) {
    return hostForKey(hostKey) + ":" + std::to_string(port);
}

void HttpSender::setServiceHost(const std::string& hostKey, const std::string& host) {
    platform::MutexLock lock(gHostsMutex);
    gServiceHosts[hostKey] = host;
}

void HttpSender::setPlainHttpHost(const std::string& host, bool plain) {
    platform::MutexLock lock(gHostsMutex);
    if (plain)
        gPlainHosts[host] = true;
    else
        gPlainHosts.erase(host);
}

bool HttpSender::isPlainHttpHost(const std::string& host) {
    platform::MutexLock lock(gHostsMutex);
    return gPlainHosts.count(host) > 0;
}

// Overload choice rests on the argument's type: a bool comes here, an int goes to the channel
// constructor below, so passing 1 for true would change the URL format.
HttpSender::HttpSender(calder::HttpRequest& request, calder::HttpResponse& response, bool useHttps)
    : response_(response) {
    // The key is resolved before the lookup, so plain hosts are listed by host name, not by key.
    // With the defaults, "DYNAMIC_SERVICE" becomes "localhost" and uses https on 443 until
    // "localhost" is set to plain; then the request's own port applies.
    const bool https = useHttps || !isPlainHttpHost(hostForKey(request.hostKey()));
    const int port = https ? 443 : static_cast<int>(request.port());
    std::string url =
        std::string(https ? "https://" : "http://") + hostUrlForUrlPort(request.hostKey(), port) + request.path();
    std::string body = request.body();
    // The cookie goes only over TLS.
    const std::string cookie = https ? request.cookie() : std::string();
    const bool isPost = request.method() == calder::HttpMethod::POST;
    compressBody_ = request.compressBody();
    // Stored before a GET's body is appended, so the saved URL lacks those parameters.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kUserPopupApi, url);
    if (!isPost) {
        // The body is appended unchanged, so for a GET it must bring its own "?".
        url += body;
        body.clear();
    }
    generateRequest(url, cookie, body, isPost, request.path());
}

HttpSender::HttpSender(calder::HttpRequest& request, calder::HttpResponse& response, int secureType)
    : response_(response) {
    // The cast is unchecked: callers of this overload must pass a request that really is a
    // SecureHttpRequest.
    auto& secure = static_cast<calder::SecureHttpRequest&>(request);
    const bool https = secureType == 3 || !isPlainHttpHost(hostForKey(request.hostKey()));
    const int port = https ? 443 : static_cast<int>(request.port());
    std::string url =
        std::string(https ? "https://" : "http://") + hostUrlForUrlPort(request.hostKey(), port) + request.path();
    std::string body = request.body();
    const std::string cookie = https ? request.cookie() : std::string();
    const bool isPost = request.method() == calder::HttpMethod::POST;
    const bool isSigned = secureType == 1 || secureType == 2;
    compressBody_ = request.compressBody();
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kUserPopupApi, url);

    std::string signatureBase = (isPost ? "POST" : "GET") + url;
    const auto seconds = static_cast<int64_t>(platform::Clock::now());
    // On a plain http host the cookie is already empty here, so "_token=" is sent without a value.
    const std::string parameters = "_token=" + tokenOfCookie(cookie) + "&_ts=" + std::to_string(seconds) +
                                   "&_v=" + std::to_string(secure.version());
    url += "?" + parameters;
    if (isSigned) {
        // This must come before the GET rewriting below, because the signature covers the body as
        // the library gave it, with its "?" intact.
        signatureBase += "&" + parameters + "&" + body;
        // Without a secret the request is still signed, over public data only: the
        // servers expect it so.
        if (auto secret = platform::SecretStore::get(kSenderAccountSecretKey); secret && !secret->empty())
            signatureBase += "&" + *secret;
        std::string signature = StringMD5::md5_base64(signatureBase);
        // An MD5 digest has 16 bytes, which base64 writes as 24 characters ending in "=="; cutting
        // two leaves 22.
        signature.resize(signature.size() - 2);
        url += "&_sign=" + signature;
    }
    if (!isPost) {
        // The URL already has its "?" from the parameters, so a body such as "?a=1" must continue
        // it as "&a=1". Only a body that begins with "?" is rewritten.
        if (!body.empty() && body[0] == '?')
            for (char& c : body)
                if (c == '?') c = '&';
        url += body;
        body.clear();
    }
    generateRequest(url, cookie, body, isPost, request.path());
}

void HttpSender::generateRequest(const std::string& url, const std::string& cookie, const std::string& body,
                                 bool isPost, const std::string& path) {
    path_ = path;
    request_ = platform::HttpRequest();
    request_.url = url;
    if (!cookie.empty()) request_.headers.set("Cookie", cookie);
    if (isPost) {
        request_.method = "POST";
        if (body.size() > kPlainBodyLimit && compressBody_) {
            request_.headers.set("Content-Encoding", "gzip");
            request_.body = platform::gzip::compress(body);
        } else {
            request_.body = body;
        }
    } else {
        request_.method = "GET";
    }
    request_.headers.set("Accept-Encoding", "gzip");
    request_.timeout = platform::Duration(kTimeoutSeconds);
    request_.connectTimeout = platform::Duration(kTimeoutSeconds);
    // Logs the path rather than the URL, whose query can hold the token and signature.
    CalderNetLog::write("request = " + request_.method + " " + path_);
}

bool HttpSender::ifNeedRerequest(const platform::HttpResponse& answer) {
    if (answer.status == 200 || answer.status == 408 || answer.status == 500) return false;
    // A 4xx answer with a body is the server's answer, not a failure of the way there.
    if (answer.status >= 400 && answer.status <= 499 && !answer.body.empty()) return false;
    // What is left counts as a failure on the way, for instance 302, 503 or a 404 with an empty
    // body.
    return true;
}

platform::HttpResponse HttpSender::requestByProxy(platform::HttpResponse direct) {
    auto list = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kCalderProxyDictionary);
    if (!list || list->empty()) return direct;
    // If every proxy fails, the caller gets the last proxy's answer; the direct one survives only
    // when no list entry is usable.
    platform::HttpResponse last = std::move(direct);
    for (const auto& host : *list) {
        if (!host.isString() || host.stringValue().empty()) continue;
        platform::HttpRequest viaProxy = request_;
        viaProxy.proxy = host.stringValue() + ":" + std::to_string(kProxyPort);
        last = platform::HttpClient::send(viaProxy);
        CalderNetLog::write("proxy status = " + std::to_string(last.status) + ", " + request_.method + " " + path_);
        if (!ifNeedRerequest(last)) {
            // Keeps the request that got through, so clientRequest reports the proxy used.
            request_ = std::move(viaProxy);
            break;
        }
    }
    return last;
}

void HttpSender::sendRequest() {
    platform::HttpResponse answer = platform::HttpClient::send(request_);
    if (ifNeedRerequest(answer)) answer = requestByProxy(std::move(answer));
    const int status = answer.status;
    response_.setStatus(status);
    CalderNetLog::write("status = " + std::to_string(status) + ", " + request_.method + " " + path_);
    // Only a 200 or 4xx with a body reaches the library as it is. Anything else, such as a 500 or
    // an empty 200, is turned into 408 below, replacing the status set above.
    if (!answer.body.empty() && (status == 200 || (status >= 400 && status <= 499))) {
        response_.setBody(answer.body);
        const std::string setCookie = answer.headers.get("Set-Cookie");
        if (!setCookie.empty()) response_.setCookie(setCookie);
    } else {
        response_.setStatus(408);
    }
    // Saves the status as received, so it can be 500 where the library sees 408.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kUserPopupResult, status);
    // Answers may carry secrets: the body is never stored.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kUserPopupResponse, std::string());
}
