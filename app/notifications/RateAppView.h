#pragma once
// The rate-the-app rule: from the first launch, how often the user declined and whether
// an earlier alert went unanswered, decides when the rating alert is due. Its state lives
// in the user defaults.
class RateAppView {
public:
    // Once per launch (the start-up load thread): starts the first waiting period unless
    // one was started before.
    static void setLoadZuviTime();
    // At foreground entries with a fast network (main thread): queues the rating alert
    // when it is due.
    static void isNewAlertRateView();
};
