#pragma once
// Tests only: the after-call advertisement's request, picture fetch and visits go to the
// given functions for the life of each object, in place of the defaults (the data
// executor's request, a capped GET, the service-request queue); the previous ones come
// back after.
#include "app/calling/HangupCommercialManager.h"

namespace hangup_commercial {
// Each replaces its seam (empty: the default) and returns the previous one.
HangupCommercialManager::Fetcher exchangeFetcherForTesting(HangupCommercialManager::Fetcher fetcher);
HangupCommercialManager::PictureFetcher exchangePictureFetcherForTesting(
    HangupCommercialManager::PictureFetcher fetcher);
HangupCommercialManager::Visitor exchangeVisitorForTesting(HangupCommercialManager::Visitor visitor);
}  // namespace hangup_commercial

class ScopedHangupFetcher {
public:
    explicit ScopedHangupFetcher(HangupCommercialManager::Fetcher fetcher)
        : previous_(hangup_commercial::exchangeFetcherForTesting(std::move(fetcher))) {}
    ~ScopedHangupFetcher() { hangup_commercial::exchangeFetcherForTesting(std::move(previous_)); }
    ScopedHangupFetcher(const ScopedHangupFetcher&) = delete;
    ScopedHangupFetcher& operator=(const ScopedHangupFetcher&) = delete;

private:
    HangupCommercialManager::Fetcher previous_;
};

class ScopedHangupPictureFetcher {
public:
    explicit ScopedHangupPictureFetcher(HangupCommercialManager::PictureFetcher fetcher)
        : previous_(hangup_commercial::exchangePictureFetcherForTesting(std::move(fetcher))) {}
    ~ScopedHangupPictureFetcher() { hangup_commercial::exchangePictureFetcherForTesting(std::move(previous_)); }
    ScopedHangupPictureFetcher(const ScopedHangupPictureFetcher&) = delete;
    ScopedHangupPictureFetcher& operator=(const ScopedHangupPictureFetcher&) = delete;

private:
    HangupCommercialManager::PictureFetcher previous_;
};

class ScopedHangupVisitor {
public:
    explicit ScopedHangupVisitor(HangupCommercialManager::Visitor visitor)
        : previous_(hangup_commercial::exchangeVisitorForTesting(std::move(visitor))) {}
    ~ScopedHangupVisitor() { hangup_commercial::exchangeVisitorForTesting(std::move(previous_)); }
    ScopedHangupVisitor(const ScopedHangupVisitor&) = delete;
    ScopedHangupVisitor& operator=(const ScopedHangupVisitor&) = delete;

private:
    HangupCommercialManager::Visitor previous_;
};
