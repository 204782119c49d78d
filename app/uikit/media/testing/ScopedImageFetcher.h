#pragma once
// Tests only: image downloads go to `fetcher` for the life of this object, in place of the
// application's HTTP client; the previous one comes back after.
#include "app/uikit/media/ImageUtils.h"
#include "platform/base/testing/ScopedExchange.h"

namespace image_utils {
// Replaces the fetcher (empty: the application's HTTP client) and returns the previous one.
ImageFetcher exchangeFetcherForTesting(ImageFetcher fetcher);
}  // namespace image_utils

using ScopedImageFetcher = platform::testing::ScopedExchange<&image_utils::exchangeFetcherForTesting>;
