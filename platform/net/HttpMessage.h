#pragma once
// Requests and responses of the HTTP client.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dispatch/Duration.h"

namespace platform {

// Header fields in the order they were given; names compare without regard to case.
class HttpHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    // Adds a field, keeping any earlier one of the same name.
    void add(std::string name, std::string value);
    // Replaces every field of that name with one field.
    void set(const std::string& name, std::string value);
    void remove(const std::string& name);
    bool has(const std::string& name) const;
    // The first value of that name, or "" when there is none.
    std::string get(const std::string& name) const;
    std::vector<std::string> getAll(const std::string& name) const;
    const std::vector<Field>& fields() const { return fields_; }
    bool empty() const { return fields_.empty(); }
    void clear() { fields_.clear(); }

    static bool sameName(const std::string& a, const std::string& b);

private:
    std::vector<Field> fields_;
};

// One part of a multipart/form-data body.
struct MultipartPart {
    std::string name;
    std::string data;
    std::string fileName;     // empty: a plain form field
    std::string contentType;  // empty: the client's default
};

enum class RedirectPolicy {
    None,         // a 3xx answer is the response
    Follow,       // follow to any http or https address
    FollowHttps,  // follow only to https addresses
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::string body;
    // When not empty, the body is multipart/form-data made of these parts and `body` is ignored.
    std::vector<MultipartPart> multipart;
    // Limit for the whole exchange and for connecting; zero means no limit.
    Duration timeout = std::chrono::seconds(60);
    Duration connectTimeout = std::chrono::seconds(15);
    RedirectPolicy redirects = RedirectPolicy::None;
    int maxRedirects = 5;
    // "host:port" or "http://host:port"; empty: straight to the server (proxy variables of
    // the environment are ignored).
    std::string proxy;
    // Offer gzip and deflate and inflate the answer. A caller's own "Accept-Encoding"
    // header names what is offered.
    bool decodeContent = true;
    // The exchange fails when the body grows past this many bytes.
    std::size_t maxBodyBytes = 256u * 1024 * 1024;
    // When not empty, the body streams into this file (created or emptied first) instead
    // of `HttpResponse::body`; a failed exchange leaves the file as far as it came.
    std::string bodyFile;
    // Trust anchors (PEM) for this request; empty: the process-wide ones.
    std::string trustedCertificatesPem;
};

struct HttpResponse {
    // 0 when no complete answer arrived (no connection, time-out, broken transfer).
    int status = 0;
    HttpHeaders headers;
    std::string body;
    // Why the exchange failed; empty when an answer arrived.
    std::string error;
    // The address that answered, after any redirects.
    std::string url;

    bool succeeded() const { return status >= 200 && status < 300; }
};

}  // namespace platform
