#pragma once
// Requests: the message to send, its marshalled body and the HTTP fields the
// host's channel needs.
#include <memory>
#include <string>

#include "calder/MessageBase.h"

namespace calder {

enum class HttpMethod : int { GET = 0, POST = 1 };

// Setting keys of the session.
inline constexpr const char* kCookieKey = "calder_zv_cookie";
inline constexpr const char* kSecretKey = "calder_zv_secret";

class IRequest {
public:
    IRequest() = default;
    IRequest(const IRequest&) = delete;
    IRequest& operator=(const IRequest&) = delete;
    virtual ~IRequest() = default;

    virtual int marshallerType() const = 0;
    // Appends the marshalled message to the body; the marshaller's result.
    virtual int marshal();

    MessageBase* message() const { return message_.get(); }
    const std::string& body() const { return body_; }
    void setBody(std::string body) { body_ = std::move(body); }

protected:
    std::unique_ptr<MessageBase> message_;
    std::string body_;
};

class HttpRequest : public IRequest {
public:
    HttpRequest(std::string hostKey, long long port, std::string path, HttpMethod method);

    virtual std::string cookie() const = 0;
    virtual HttpMethod method() const { return method_; }
    virtual bool compressBody() const { return true; }

    const std::string& hostKey() const { return hostKey_; }
    long long port() const { return port_; }
    const std::string& path() const { return path_; }

protected:
    std::string hostKey_;
    long long port_;
    std::string path_;
    HttpMethod method_;
};

// Request of the unsigned services.
class ZVHttpRequest : public HttpRequest {
public:
    ZVHttpRequest(std::string hostKey, long long port, std::string path, HttpMethod method);
    // URL for GET, JSON for any other method; asks method() each time.
    int marshallerType() const override;
    // The stored session cookie, read anew on every call.
    std::string cookie() const override;
};

// Request of the account services; carries the protocol version "_v".
class SecureHttpRequest : public HttpRequest {
public:
    SecureHttpRequest(std::string hostKey, long long port, std::string path, HttpMethod method, long long version);
    int marshallerType() const override;
    std::string cookie() const override;
    virtual std::string secret() const;
    virtual long long version() const { return version_; }

protected:
    long long version_;
};

}  // namespace calder
