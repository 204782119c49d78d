#pragma once
// Tests only: the page command's complaints are posted through `poster` (answering the
// service's result code) for the life of this object, in place of the feature executor's
// request; the previous one comes back after.
#include <functional>

#include "platform/base/testing/ScopedExchange.h"

struct VoipFeedbackInfo;

namespace fennick_web_handler {
using FeedbackPoster = std::function<int(const VoipFeedbackInfo&)>;
// Replaces the poster (empty: the feature executor's) and returns the previous one.
FeedbackPoster exchangeFeedbackPosterForTesting(FeedbackPoster poster);
}  // namespace fennick_web_handler

using ScopedFeedbackPoster = platform::testing::ScopedExchange<&fennick_web_handler::exchangeFeedbackPosterForTesting>;
