#pragma once
// The service hosts of the application's server calls, answered by a loopback HTTPS test
// server: a fake clock, a Wi-Fi network, the service-request library set up, the test
// authority trusted and "localhost:443" mapped to the server. A test fixture of app/net or
// of a folder below it holds one, calls start() in SetUp and stop() in TearDown.
#include <memory>
#include <string>

#include "app/net/CalderFeatureExecutor.h"
#include "app/net/CalderSetting.h"
#include "calder/Request.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"

struct LoopbackServiceHost {
    static constexpr const char* kSessionCookie = "auth_token=1b4e28ba-2fa1-11d2-883f-0016d3cca427; path=/";

    std::shared_ptr<platform::FakeClock> clock;
    platform::testserver::HttpTestServer server{
        platform::testserver::HttpTestServer::Options{true, platform::Duration(120)}};

    // The clock starts at `now` (seconds since 1970); a session cookie is stored unless
    // `cookie` is empty. False when the library's set-up work did not end or the server
    // did not start.
    [[nodiscard]] bool start(double now, const std::string& cookie = kSessionCookie) {
        clock = std::make_shared<platform::FakeClock>(now);
        platform::Clock::install(clock);
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        CalderFeatureExecutor::getQueue();  // sets the library up
        if (!platform::pumpUntilIdle() || !server.start()) return false;
        platform::HttpClient::setTrustedCertificates(
            platform::testserver::TestCertificateAuthority::instance().caPem());
        platform::HttpClient::mapHost("localhost:443", "127.0.0.1:" + std::to_string(server.port()));
        if (!cookie.empty()) CalderSetting().set(calder::kCookieKey, cookie);
        return true;
    }
    void stop() {
        platform::HttpClient::clearHostMap();
        platform::HttpClient::setTrustedCertificates("");
        platform::Clock::install(nullptr);
    }
};
