#pragma once
// Tests only: the after-call advertisement's request, picture fetch and visits go to the
// given functions for the life of each object, in place of the defaults (the data
// executor's request, a capped GET, the service-request queue); the previous ones come
// back after.
#include "app/calling/HangupCommercialManager.h"
#include "platform/base/testing/ScopedExchange.h"

namespace hangup_commercial {
// Each replaces its seam (empty: the default) and returns the previous one.
HangupCommercialManager::Fetcher exchangeFetcherForTesting(HangupCommercialManager::Fetcher fetcher);
HangupCommercialManager::PictureFetcher exchangePictureFetcherForTesting(
    HangupCommercialManager::PictureFetcher fetcher);
HangupCommercialManager::Visitor exchangeVisitorForTesting(HangupCommercialManager::Visitor visitor);
}  // namespace hangup_commercial

using ScopedHangupFetcher = platform::testing::ScopedExchange<&hangup_commercial::exchangeFetcherForTesting>;
using ScopedHangupPictureFetcher =
    platform::testing::ScopedExchange<&hangup_commercial::exchangePictureFetcherForTesting>;
using ScopedHangupVisitor = platform::testing::ScopedExchange<&hangup_commercial::exchangeVisitorForTesting>;
