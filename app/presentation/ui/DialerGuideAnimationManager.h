#pragma once
// Shows the dial-pad search guide over the application's first window, one at a time, and
// takes it away when the user skips or finishes it. Nothing is recorded: a later call plays
// it again from the start. Main thread.
#include <memory>

#include "app/presentation/ui/DialerGuideAnimationView.h"

class DialerGuideAnimationManager : public DialerGuideAnimationViewDelegate,
                                    public std::enable_shared_from_this<DialerGuideAnimationManager> {
public:
    static std::shared_ptr<DialerGuideAnimationManager> instance();

    void showDialerGuideAnimation();
    // Removes the overlay and stops all that it still had to do.
    void onEscapeButtonPressed() override;

    const std::shared_ptr<DialerGuideAnimationView>& view() const { return view_; }

private:
    std::shared_ptr<DialerGuideAnimationView> view_;
};
