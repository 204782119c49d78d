/*
 * Prepares and clears the process-wide state the updater tests share: certificates, server
 * addresses, network state, session cookie, download managers and notification observers. Names of
 * posted notifications collect in one list on the main thread, so a test reads them after the main
 * loop has been pumped. Blocking requests go through the background helper, and package checks
 * through runOnce, which waits for the download and deployment and keeps just that run's requests.
 */
#pragma once
// The updater against an https loopback server that plays the package service and the
// life-service server, on Wi-Fi, with a session token; the updater made again for the
// test's device (so the built-in folder is deployed first).
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/localservices/UpdateService.h"
#include "app/localservices/tests/LocalServicesTestSupport.h"
#include "app/net/CalderSetting.h"
#include "app/net/download/NetworkDataDownloadManager.h"
#include "app/net/download/NetworkDataDownloadWrapperManager.h"
#include "calder/Request.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"

class UpdateServiceTest : public LocalServicesTest {
protected:
    void SetUp() override {
        LocalServicesTest::SetUp();
        platform::HttpClient::setTrustedCertificates(
            platform::testserver::TestCertificateAuthority::instance().caPem());
        // The server must be running before its base address is handed to the configuration below.
        ASSERT_TRUE(server.start());
        AppConfiguration::setLocalServicesPackageBase(server.baseUrl());
        AppConfiguration::setLocalServicesServerBase(server.baseUrl());
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        CalderSetting().set(calder::kCookieKey, "auth_token=tok-1;path=/");
        NetworkDataDownloadWrapperManager::removeAllForTesting();
        NetworkDataDownloadManager::removeAllForTesting();
        for (const char* name : {UpdateService::N_ZIP_DEPLOY_SUCCESS, UpdateService::N_INDEX_REQUEST_SUCCESS,
                                 UpdateService::N_COUPON_REQUEST_SUCCESS, UpdateService::N_COUPON_REQUEST_FAILED})
            platform::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this, name](const auto&) {
                // The list has no lock, so deliveries have to arrive on the same thread that reads
                // it.
                EXPECT_TRUE(platform::isMainThread());
                posted.push_back(name);
            });
        // The service is a single instance that outlives a test, so it is restarted for this
        // test's device, and the wait makes sure the built-in folder is in place before the test
        // body begins.
        service.restartForTesting();
        service.waitForDeployments();
    }
    void TearDown() override {
        // The order matters: a run can still start a deployment, and a deployment can still post
        // to the main loop. All three must be finished before the observers are removed and the
        // server stops.
        platform::pumpUntil([this] { return !service.running(); });
        service.waitForDeployments();
        platform::pumpUntilIdle();
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        NetworkDataDownloadWrapperManager::removeAllForTesting();
        NetworkDataDownloadManager::removeAllForTesting();
        CalderSetting().set(calder::kCookieKey, "");
        AppConfiguration::resetToDefaults();
        platform::HttpClient::setTrustedCertificates("");
        server.stop();
        LocalServicesTest::TearDown();
    }

    // Runs the blocking call on a background queue, the main loop pumped until it ends.
    static void inBackground(const std::function<void()>& call) {
        // The flag is shared with the queued task, so it stays valid even if the wait below gives
        // up before the call has ended.
        auto done = std::make_shared<std::atomic<bool>>(false);
        platform::Queue::global()->async([call, done] {
            call();
            *done = true;
        });
        // Pumping lets work meant for the main thread proceed while the call blocks its own. A
        // failed assertion leaves only this helper, and the test goes on.
        ASSERT_TRUE(platform::pumpUntil([&] { return done->load(); }));
    }
    // One package check through run(), and what followed it (download, deployment).
    void runOnce() {
        // The server's log grows over the whole test. With 3 requests before the run and 5 after
        // it, lastRequests receives the last 2.
        const size_t before = server.requestCount();
        service.run();
        platform::pumpUntil([&] { return !service.running(); });
        service.waitForDeployments();
        platform::pumpUntilIdle();
        const auto all = server.requests();
        lastRequests.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }
    static std::string workFile(const std::string& name) {
        return platform::Files::join(UpdateService::getWebSearchPath(), name);
    }
    // "-" stands for an unset key, which lets a test tell it from a stored empty text.
    static std::string defaultText(const char* key) { return UserDefaultsManager::stringForKey(key).value_or("-"); }
    static std::string builtInVersion() {
        return platform::Files::readTextFile(
                   platform::Files::join(platform::Files::resourcesDirectory(), "webpages/version.txt"))
            .value_or("");
    }

    UpdateService& service = UpdateService::instance();
    platform::testserver::HttpTestServer server{{.https = true}};
    std::vector<std::string> posted;
    std::vector<platform::testserver::ReceivedRequest> lastRequests;
};
