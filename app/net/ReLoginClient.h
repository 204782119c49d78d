#pragma once
// What the feature executor asks of the account layer above it when the server ends the
// session: the re-login flow (CalderReLogin::run). app/shell installs the one
// implementation; read through platform::Client<ReLoginClient>::get().
#include "platform/base/Client.h"

class ReLoginClient {
public:
    static constexpr const char* kClientName = "ReLoginClient";
    virtual ~ReLoginClient() = default;

    // Returns at once; any thread.
    virtual void reLogin() = 0;
};
