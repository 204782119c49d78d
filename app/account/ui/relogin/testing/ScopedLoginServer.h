#pragma once
// Tests only: the login contract's account calls go to `server` for the life of this object,
// in place of the feature executor's; the previous ones come back after.
#include <optional>

#include "app/account/ui/relogin/LoginController.h"
#include "platform/base/testing/ScopedExchange.h"

namespace login_controller {
// Replaces the calls (none: the feature executor's) and returns the previous ones.
std::optional<LoginController::Server> exchangeServerForTesting(std::optional<LoginController::Server> server);
}  // namespace login_controller

using ScopedLoginServer = platform::testing::ScopedExchange<&login_controller::exchangeServerForTesting>;
