/*
 * Puts process-wide state in a known condition around a test and supplies recording doubles for
 * the three host delegates. The doubles answer the library from public fields and append what it
 * tells them to vectors, so a test sets fields first and reads vectors afterwards. SetUp puts the
 * clock, network state and log sink in place before it asks for the facade, then connects the
 * delegates and the history set. TearDown drops the manager and the facade before the things they
 * were set up on.
 */
#pragma once
// A fresh device, a fake clock, Wi-Fi, a new facade with an empty history set and
// recording hosts for every test of the presentation library.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/presentation/Histories.h"
#include "app/presentation/PelhamLog.h"
#include "app/presentation/testing/ScopedPelhamLogSink.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentHistoryManager.h"
#include "app/presentation/PresentationDelegates.h"
#include "app/presentation/PresentationSystem.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/ReachabilitySource.h"

class RecordingDriver : public ActionDriverDelegate {
public:
    void endLoadLocalFile(bool success) override { localLoads.push_back(success); }
    void endLoadRemoteFile(bool success) override { remoteLoads.push_back(success); }
    bool receiveNewUpdateNotification() override { return false; }
    std::string storagePath() override { return folder; }
    std::optional<std::string> configFileName() override { return fileName; }
    void close(const std::string& toastId) override { closes.push_back(toastId); }

    std::string folder;
    // While unset, the library falls back to its own name, presentation_ios.xml; a value here
    // replaces it.
    std::optional<std::string> fileName;
    std::vector<bool> localLoads, remoteLoads;
    std::vector<std::string> closes;
};

class RecordingInfo : public NativeAppInfoDelegate {
public:
    std::optional<std::string> getStringSetting(const std::string& key) override {
        auto it = strings.find(key);
        return it == strings.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // The count check keeps a query from inserting a key into the map; an unknown key reads as 0.
    int32_t getIntSetting(const std::string& key) override { return ints.count(key) ? ints[key] : 0; }
    int64_t getLongSetting(const std::string&) override { return 0; }
    bool getBoolSetting(const std::string& key) override { return bools.count(key) && bools[key]; }
    std::optional<std::string> getAuthToken() override { return std::nullopt; }
    std::optional<int64_t> getFirstInstallTimestamp() override { return installTime; }
    // Gives the same answer for any point; the question is kept as "point|conditions", so point
    // "p" with conditions "c" is recorded as "p|c".
    bool canExtendAnd(const std::string& point, const std::string& conditions) override {
        extendAsked.push_back(point + "|" + conditions);
        return extendAnswer;
    }

    std::map<std::string, std::string> strings;
    std::map<std::string, int32_t> ints;
    std::map<std::string, bool> bools;
    std::optional<int64_t> installTime;
    bool extendAnswer = false;
    std::vector<std::string> extendAsked;
};

class RecordingStatistics : public PresentStatisticDelegate {
public:
    void saveToUsageWithDictionaryAndUsagePath(const platform::Value::Dictionary& record,
                                               const std::string& path) override {
        // Both vectors grow together, so paths[i] belongs to records[i].
        records.emplace_back(record);
        paths.push_back(path);
    }
    std::vector<platform::Value> records;
    std::vector<std::string> paths;
};

class PresentationTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>(1'700'000'000.0);
        platform::Clock::install(clock_);
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        // The lambda writes to log_ through this, so the sink must not outlive the fixture.
        logSink_.emplace([this](const std::string& line) { log_.push_back(line); });
        PresentationSystem::resetForTesting();
        system_ = PresentationSystem::sharedInstance();
        driver_->folder = platform::Files::documentsDirectory();
        // The facade holds this host weakly. The fixture's shared pointers keep the hosts alive,
        // and a test resets one to make that host go away.
        system_->setActionDriverDelegate(driver_);
        system_->setNativeAppInfoDelegate(info_);
        system_->setStatisticDelegate(statistics_);
        system_->getHistoryManager()->setHistoriesWithHistories(std::make_shared<Histories>());
        PelhamManager::adoptFacadeForTesting(system_);
    }
    void TearDown() override {
        PelhamManager::resetForTesting();
        PresentationSystem::resetForTesting();
        // Dropped after the facade, so that lines logged while it is torn down still have a sink.
        logSink_.reset();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }

    // Sets the wall clock to a local time of the device's zone.
    void setLocalTime(int year, int month, int day, int hour, int minute = 0, int second = 0) {
        platform::DateComponents c;
        c.year = year, c.month = month, c.day = day, c.hour = hour, c.minute = minute, c.second = second;
        clock_->setWallTime(platform::Calendar::dateFromComponents(c, platform::TimeZone::device()));
    }
    // Drops the fraction. The value fits while the clock stays at or below 2147483647, about 447
    // million seconds past the start set in SetUp.
    int32_t now() const { return static_cast<int32_t>(platform::Clock::now()); }

    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<PresentationSystem> system_;
    std::shared_ptr<RecordingDriver> driver_ = std::make_shared<RecordingDriver>();
    std::shared_ptr<RecordingInfo> info_ = std::make_shared<RecordingInfo>();
    std::shared_ptr<RecordingStatistics> statistics_ = std::make_shared<RecordingStatistics>();
    std::vector<std::string> log_;
    // Declared after log_, so it is destroyed first even if TearDown did not reset it.
    std::optional<ScopedPelhamLogSink> logSink_;
};
