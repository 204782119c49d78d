#pragma once
// The application's assistant for the usage library: its documents folder, the session
// token of the service-request layer (through UsageSessionClient), and
// "usage_upload_strategy.xml". Uploads go over HTTPS, so that the token is never sent in
// clear.
#include <optional>
#include <string>

#include "app/foundation/usage/UsageAbsUsageAssist.h"

class UperUsageAssit : public UsageAbsUsageAssist {
public:
    std::optional<std::string> token() override;
    std::optional<std::string> storagePath() override;
    std::optional<std::string> strategyFileName() override;
    std::optional<bool> canUseHttps() override { return true; }
};
