#pragma once
// What the usage uploads ask of the service-request layer, which lies above them: the
// session token of the service account (nothing when no session is kept). app/shell
// installs the one implementation; read through platform::Client<UsageSessionClient>::get().
#include <optional>
#include <string>

#include "platform/base/Client.h"

class UsageSessionClient {
public:
    static constexpr const char* kClientName = "UsageSessionClient";
    virtual ~UsageSessionClient() = default;

    virtual std::optional<std::string> serviceToken() = 0;
};
