#pragma once
// Responses: the body as received, the message it is read into and the HTTP
// fields the channel writes.
#include <memory>
#include <string>

#include "calder/MessageBase.h"

namespace calder {

class IResponse {
public:
    IResponse() = default;
    IResponse(const IResponse&) = delete;
    IResponse& operator=(const IResponse&) = delete;
    virtual ~IResponse() = default;

    virtual int marshallerType() const = 0;
    // Reads the body into the message; the marshaller's result.
    virtual int unmarshal();

    MessageBase* message() const { return message_.get(); }
    const std::string& body() const { return body_; }
    void setBody(std::string body) { body_ = std::move(body); }
    bool hasData() const { return hasData_; }
    void setHasData(bool hasData) { hasData_ = hasData; }

protected:
    std::unique_ptr<MessageBase> message_;
    std::string body_;
    bool hasData_ = false;
};

class HttpResponse : public IResponse {
public:
    // The Set-Cookie text of the answer, or empty.
    const std::string& cookie() const { return cookie_; }
    void setCookie(std::string cookie) { cookie_ = std::move(cookie); }
    long long status() const { return status_; }
    void setStatus(long long status) { status_ = status; }

protected:
    std::string cookie_;
    long long status_ = 0;
};

class ZVHttpResponse : public HttpResponse {
public:
    int marshallerType() const override;
};

class SecureHttpResponse : public HttpResponse {
public:
    int marshallerType() const override;
};

}  // namespace calder
