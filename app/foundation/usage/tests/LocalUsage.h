#pragma once
// Usage records kept on the device for tests of the layers above: an assistant that never
// uploads (loopback address, port 1, no token checks) under a strategy file of the test's
// naming, the recorder's start with it, and the records stored so far. Header-only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/usage/UsageAbsUsageAssist.h"
#include "app/foundation/usage/UsageRecord.h"
#include "app/foundation/usage/UsageRecorder.h"
#include "app/foundation/usage/UsageSettings.h"
#include "platform/foundation/Files.h"

class LocalUsageAssist : public UsageAbsUsageAssist {
public:
    explicit LocalUsageAssist(std::string strategyFile) : strategyFile_(std::move(strategyFile)) {}
    std::optional<std::string> token() override { return std::string("t"); }
    std::optional<std::string> storagePath() override { return platform::Files::documentsDirectory(); }
    std::optional<std::string> serverAddress() override { return std::string("127.0.0.1"); }
    std::optional<bool> canUseHttps() override { return false; }
    std::optional<int32_t> httpPort() override { return 1; }
    std::optional<int32_t> httpsPort() override { return 1; }
    std::optional<std::string> strategyFileName() override { return strategyFile_; }
    void tokenInvalid(int32_t) override {}
    void updateStrategyResult(bool) override {}

private:
    std::string strategyFile_;
};

// Writes the default strategy (Wi-Fi every 15 minutes, mobile once a day) as
// resourcesDir/strategyFile and starts the recorder on it; false when the file could not
// be written.
inline bool startLocalUsage(const std::string& resourcesDir, const std::string& strategyFile) {
    if (!platform::Files::writeFileAtomically(resourcesDir + "/" + strategyFile,
                                              "<Usage><UploadStrategy><Strategy name=\"default\" "
                                              "wifi=\"15\" mobile=\"1440\"/></UploadStrategy></Usage>"))
        return false;
    UsageRecorder::initialize(std::make_shared<LocalUsageAssist>(strategyFile));
    return true;
}

// The records of the default strategy stored so far, oldest first.
inline std::vector<UsageRecord> storedUsageRecords() {
    std::vector<UsageRecord> out;
    for (const auto& v : UsageSettings::getInst()->getRecords("default").value_or(platform::Value::Array{}))
        if (auto r = UsageRecord::unarchive(v.dataValue())) out.push_back(std::move(*r));
    return out;
}
