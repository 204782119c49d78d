#pragma once
// The channels of the service-request library: each send is one HttpSender exchange,
// and the HTTP status it leaves becomes the library's channel result.
#include "calder/HostInterfaces.h"

namespace calder {
class HttpResponse;
}

// Channels 0 and 1: unsigned requests; "use HTTPS" forces https on every host.
class CalderHttpChannel : public calder::IChannel {
public:
    explicit CalderHttpChannel(bool useHttps) : useHttps_(useHttps) {}
    int send(calder::IRequest& request, calder::IResponse& response) override;
    bool useHttps() const { return useHttps_; }

    // The channel result of the status a sender left; sets the data flag on answers.
    static int resultForStatus(calder::HttpResponse& response);

private:
    bool useHttps_;
};

// Channels 2 to 5: token, timestamp and version; secure types 1 and 2 sign; type 3
// forces https on every host.
class SecureChannel : public calder::IChannel {
public:
    explicit SecureChannel(int secureType) : secureType_(secureType) {}
    int send(calder::IRequest& request, calder::IResponse& response) override;
    int secureType() const { return secureType_; }

private:
    int secureType_;
};
