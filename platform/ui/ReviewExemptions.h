#pragma once
// Deliberate exceptions to the screen review (the gallery's check): a view that may break
// one of its rules on purpose carries the rule and the reason, set where the view is made.
// Main thread.
#include <memory>
#include <string>

namespace platform {

class View;

enum ReviewRule : unsigned {
    kReviewContrast = 1,  // its text may be faint against what lies behind it
    kReviewBounds = 2,    // it may stick out of its parent or the screen
    kReviewCovered = 4,   // something may be drawn over part of it
    kReviewOverlay = 8,   // it is drawn over part of its neighbours on purpose (an indicator)
};

class ReviewExemptions {
public:
    // The view is exempt from the rules (a mask of ReviewRule, replacing what it had; 0 ends
    // the exemption) for the reason given.
    static void exempt(const std::shared_ptr<View>& view, unsigned rules, std::string reason);
    // The reason when the view is exempt from that rule; nullptr otherwise.
    static const std::string* reason(const View& view, ReviewRule rule);
};

}  // namespace platform
