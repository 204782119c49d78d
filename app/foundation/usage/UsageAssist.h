#pragma once
// The library's access to its host's assistant, with a default for every question the
// host leaves open. The host's assistant sits in one process-wide slot filled by the
// first assistant given.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/foundation/usage/UsageAbsUsageAssist.h"

class UsageAssist {
public:
    // The usage service's host when the host's assistant names none (a deployment setting).
    static constexpr const char* kDefaultServerAddress = "usage.dialer.invalid";

    explicit UsageAssist(std::shared_ptr<UsageAbsUsageAssist> assist);

    std::optional<std::string> getToken() const;
    // "" when the host gives none.
    std::string storagePath() const;
    std::string strategyFileName() const;
    std::string getServerAddress() const;
    bool useHttps() const;
    int32_t getHttpPort() const;
    int32_t getHttpsPort() const;
    int32_t getRetryTimes() const;
    void tokenInvalid(int32_t kind) const;
    void updateStrategyResult(bool success) const;

    // Empties the slot, as a new process would have it.
    static void resetSlot();

private:
    static std::shared_ptr<UsageAbsUsageAssist> host();
};
