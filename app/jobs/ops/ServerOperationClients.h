#pragma once
// The server operations' answers to the libraries below them: the feature executor's
// activation and the caller identification's cloud query. app/shell installs them; tests put
// the same classes in with platform::testing::ScopedClient.
#include <optional>
#include <string>
#include <vector>

#include "app/callerid/CallerIdCloudClient.h"
#include "app/net/ActivationClient.h"

// The activation with the installation's and the device's description.
class ServerActivation final : public ActivationClient {
public:
    bool activate(int type) override;
};

// The caller-information request, with the location when there is one.
class ServerCallerIdCloud final : public CallerIdCloudClient {
public:
    [[nodiscard]] std::optional<std::vector<CloudCallerIdInfo>> query(const std::vector<std::string>& numbers) override;
};
