/*
 * Rebuilds the process-wide state around every usage test: SetUp points clock, defaults, device
 * folders, network and certificates at test values, and TearDown drains pending work before
 * clearing up. A test normally calls writeStrategy, start and the recorder, then settle before it
 * looks at stored, because the recorder's work runs on queues. start and restart pass on the same
 * assistant object, so a test steers later uploads through its fields and reads the callbacks
 * collected there.
 */
#pragma once
// A fresh device with a fake clock, an installed test assistant and a strategy file of
// the test's own; the network is Wi-Fi and the test certificate authority is trusted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/foundation/usage/UsageProcessor.h"
#include "app/foundation/usage/UsageRecorder.h"
#include "app/foundation/usage/UsageSettings.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/TestCertificateAuthority.h"

// The getters read their fields at the time of the call, so a test may change server, token or
// scheme after the recorder has started. Both port getters return the one port field.
class TestAssist : public UsageAbsUsageAssist {
public:
    std::optional<std::string> token() override { return tokenValue; }
    std::optional<std::string> storagePath() override { return platform::Files::documentsDirectory(); }
    std::optional<std::string> serverAddress() override { return address; }
    std::optional<bool> canUseHttps() override { return https; }
    std::optional<int32_t> httpPort() override { return port; }
    std::optional<int32_t> httpsPort() override { return port; }
    std::optional<std::string> strategyFileName() override { return std::string("usage_test.xml"); }
    void tokenInvalid(int32_t kind) override { tokenInvalidCalls.push_back(kind); }
    void updateStrategyResult(bool ok) override { strategyResults.push_back(ok); }

    std::optional<std::string> tokenValue = std::string("tok-123");
    std::string address = "127.0.0.1";
    bool https = true;
    int32_t port = 1;
    std::vector<int32_t> tokenInvalidCalls;
    // One entry per callback, in order. A good file at start adds none, a bad one adds false.
    std::vector<bool> strategyResults;
};

class UsageTest : public ::testing::Test {
protected:
    static constexpr const char* kDefaultStrategy =
        "<Usage><UploadStrategy><Strategy name=\"default\" wifi=\"15\" mobile=\"1440\"/></UploadStrategy></Usage>";

    void SetUp() override {
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        // mkdtemp replaces the X characters in place, so this has to be a writable array, copied
        // to root_ only after the call.
        char tmpl[] = "/tmp/dialer-usage-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        platform::UserDefaults::resetAll();
        platform::Device::resetToDefaults();
        platform::Device::setHomeDirectory(root_ + "/device");
        platform::Device::setResourcesDirectory(root_ + "/resources");
        platform::Files::createDirectories(root_ + "/resources");
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        platform::HttpClient::setTrustedCertificates(
            platform::testserver::TestCertificateAuthority::instance().caPem());
        UsageRecorder::reset();
        assist_ = std::make_shared<TestAssist>();
    }

    void TearDown() override {
        // Comes first: a task still queued would otherwise run with its folder deleted and the
        // fake clock gone.
        ASSERT_TRUE(platform::pumpUntilIdle());
        UsageRecorder::reset();
        platform::HttpClient::setTrustedCertificates("");
        platform::UserDefaults::resetAll();
        platform::Device::resetToDefaults();
        platform::Files::remove(root_);
        platform::Clock::install(nullptr);
    }

    void writeStrategy(const std::string& xml, const std::string& name = "usage_test.xml") {
        ASSERT_TRUE(platform::Files::writeFileAtomically(root_ + "/resources/" + name, xml));
    }
    void start() { UsageRecorder::initialize(assist_); }
    // A new process: memory forgotten, the same files and assistant.
    void restart() {
        // Records still on their way to disk must land before memory is forgotten, or a restart
        // would lose them.
        ASSERT_TRUE(platform::pumpUntilIdle());
        UsageRecorder::reset();
        UsageRecorder::initialize(assist_);
    }
    // A pool that was never written and an empty one look the same here.
    platform::Value::Array stored(const std::string& name) {
        return UsageSettings::getInst()->getRecords(name).value_or(platform::Value::Array{});
    }
    // The clock counts in seconds: 16 minutes advance it by 960.
    void advanceMinutes(double minutes) { clock_->advance(platform::Duration(minutes * 60)); }
    void settle() { ASSERT_TRUE(platform::pumpUntilIdle()); }

    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<TestAssist> assist_;
    std::string root_;
};
