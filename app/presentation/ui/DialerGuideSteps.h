#pragma once
// The delayed steps of the dial-pad search guide's views: one-shot timers on the main run
// loop that all stop at once when the guide is taken away, so that no step reaches a view
// that is gone. Main thread.
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Timer;
}

class DialerGuideSteps {
public:
    ~DialerGuideSteps() { cancel(); }
    // Runs `step` after that many seconds, unless cancelled first.
    void after(double seconds, std::function<void()> step);
    void cancel();
    bool cancelled() const { return cancelled_; }

private:
    std::vector<std::shared_ptr<platform::Timer>> timers_;
    bool cancelled_ = false;
};
