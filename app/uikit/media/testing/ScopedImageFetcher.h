#pragma once
// Tests only: image downloads go to `fetcher` for the life of this object, in place of the
// application's HTTP client; the previous one comes back after.
#include "app/uikit/media/ImageUtils.h"

namespace image_utils {
// Replaces the fetcher (empty: the application's HTTP client) and returns the previous one.
ImageFetcher exchangeFetcherForTesting(ImageFetcher fetcher);
}  // namespace image_utils

class ScopedImageFetcher {
public:
    explicit ScopedImageFetcher(ImageFetcher fetcher)
        : previous_(image_utils::exchangeFetcherForTesting(std::move(fetcher))) {}
    ~ScopedImageFetcher() { image_utils::exchangeFetcherForTesting(std::move(previous_)); }
    ScopedImageFetcher(const ScopedImageFetcher&) = delete;
    ScopedImageFetcher& operator=(const ScopedImageFetcher&) = delete;

private:
    ImageFetcher previous_;
};
