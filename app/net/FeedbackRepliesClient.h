#pragma once
// What the scheduled server visits (ScheduleInternetVisit) ask of the feedback library above
// them: new feedback replies. app/shell installs the one implementation; read through
// platform::Client<FeedbackRepliesClient>::get().
#include <functional>

#include "platform/base/Client.h"

class FeedbackRepliesClient {
public:
    static constexpr const char* kClientName = "FeedbackRepliesClient";
    virtual ~FeedbackRepliesClient() = default;

    // Fetches feedback replies, off the main thread; calls the block only when new ones
    // arrived.
    virtual void fetchFeedbackReplies(std::function<void()> onNewReplies) = 0;
};
