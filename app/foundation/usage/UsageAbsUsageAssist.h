#pragma once
// What the usage library asks of its host. token and storagePath are required; every
// other question answers nothing ("not implemented") unless the host overrides it, and
// the library then uses its default.
#include <cstdint>
#include <optional>
#include <string>

class UsageAbsUsageAssist {
public:
    virtual ~UsageAbsUsageAssist() = default;
    // The session token; nothing when there is none.
    virtual std::optional<std::string> token() = 0;
    // The folder of the library's files; nothing when there is none.
    virtual std::optional<std::string> storagePath() = 0;
    virtual std::optional<std::string> serverAddress() { return std::nullopt; }
    virtual std::optional<bool> canUseHttps() { return std::nullopt; }
    virtual std::optional<int32_t> httpPort() { return std::nullopt; }
    virtual std::optional<int32_t> httpsPort() { return std::nullopt; }
    virtual std::optional<int32_t> retryTimes() { return std::nullopt; }
    virtual std::optional<std::string> strategyFileName() { return std::nullopt; }
    virtual void tokenInvalid(int32_t /*kind*/) {}
    virtual void updateStrategyResult(bool /*success*/) {}
};
