#pragma once
// Tests only: the share checks' requests leave through `sender` for the life of this object,
// in place of the HTTP request queue; the previous sender comes back after.
#include "app/rewards/ui/bonus/LumenShare.h"
#include "platform/base/testing/ScopedExchange.h"

namespace lumen_share {
// Replaces the sender (empty: the HTTP request queue) and returns the previous one.
LumenShareMgr::Sender exchangeSenderForTesting(LumenShareMgr::Sender sender);
}  // namespace lumen_share

using ScopedLumenShareSender = platform::testing::ScopedExchange<&lumen_share::exchangeSenderForTesting>;
