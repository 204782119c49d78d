/*
 * Keeps the pending timers in one list so that they can be invalidated together; cancelling is
 * permanent, and steps added later are dropped.
 */
#include "app/presentation/ui/DialerGuideSteps.h"

#include "platform/dispatch/Timer.h"

void DialerGuideSteps::after(double seconds, std::function<void()> step) {
    if (cancelled_) return;
    // Timers that have fired are dropped here, so the list holds only pending steps.
    std::erase_if(timers_, [](const std::shared_ptr<platform::Timer>& t) { return !t->isValid(); });
    timers_.push_back(platform::Timer::scheduled(platform::Duration(seconds), false,
                                                 [step = std::move(step)](platform::Timer&) { step(); }));
}

void DialerGuideSteps::cancel() {
    cancelled_ = true;
    for (const auto& t : timers_) t->invalidate();
    timers_.clear();
}
