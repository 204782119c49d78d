#pragma once
// Tests only: the keep-alive's configuration update check runs `check` for the life of this
// object, in place of the presentation library's; the previous one comes back after.
#include <functional>

#include "platform/base/testing/ScopedExchange.h"

namespace pjsip_manager {
// Replaces the check (empty: the presentation library's) and returns the previous one.
std::function<void()> exchangeConfigUpdateCheckForTesting(std::function<void()> check);
}  // namespace pjsip_manager

using ScopedConfigUpdateCheck = platform::testing::ScopedExchange<&pjsip_manager::exchangeConfigUpdateCheckForTesting>;
