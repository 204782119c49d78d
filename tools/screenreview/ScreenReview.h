#pragma once
// The screen review: what a person could not see or use on the screen as drawn. Over every
// visible window it reports
//   - a label, button title or icon letter whose colour has a contrast ratio under 3:1
//     against the pixels drawn behind it;
//   - a control (label text, button, switch, text field) partly outside its parent's bounds,
//     outside a clipping ancestor, or outside the screen (what went off the screen with a
//     page as wide as the screen slid sideways whole, as an open drawer pushes it, aside);
//   - a control partly covered by a view drawn over it (a later sibling of the control or
//     of one of its ancestors); one covered whole is taken as hidden under a page or sheet;
//   - text cut short with an ellipsis (one line, or lines beyond the label's count);
//   - text that loses characters without one: a line clipped at the label's edge, lines
//     its frame does not draw, or a number behind an ellipsis;
//   - a picture drawn at more than twice its size in either direction (stretchable pictures
//     with cap insets aside, and a picture one pixel across stretched that way: a tile or strip);
//   - a drawn shape (a round or bordered view, a picture) cut by a clipping ancestor or,
//     for a picture, by its own clipping view (a page slid aside whole, as above, aside);
//   - sibling pictures and controls that overlap in part;
//   - a shown text that is a key of the string tables or shaped like one;
//   - on a zh-Hans screen, Latin words that are not in the reviewed list of names and
//     brand words (LatinWords.cpp).
// Views that break a rule on purpose carry a platform::ReviewExemptions entry. Main thread.
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform {
class View;
class Label;
}  // namespace platform

namespace screenreview {

struct Finding {
    // "contrast", "bounds", "covered", "cut", "lost", "stretched", "shape", "overlap", "key",
    // "latin", "skin"
    std::string rule;
    std::string view;  // the view's path from its window, e.g. "RootTabBar/Button[1]/Label \"Dial\""
    std::string detail;
    std::string text() const { return rule + ": " + view + ": " + detail; }
};

class ScreenReview {
public:
    static constexpr double kMinimumContrast = 3.0;

    // Reviews what the screen shows now (draws it once, without text).
    static std::vector<Finding> reviewScreen();
    // Only the rules of the words shown ("key", "latin"): quick, nothing is drawn.
    static std::vector<Finding> reviewTexts();
    // Whether the rule's findings fail the gallery's check; the others are only reported
    // (a rule whose findings in the pages are still being mended).
    static bool failsCheck(const std::string& rule);
    // Whether a word of Latin letters may show on a zh-Hans screen (names, brand words).
    static bool latinWordAllowed(const std::string& word);

    // WCAG contrast ratio of two opaque colours, 1 to 21.
    static double contrastRatio(const platform::Color& a, const platform::Color& b);
    // A colour drawn at its alpha over an opaque one.
    static platform::Color over(const platform::Color& top, const platform::Color& bottom);
    // Where a label draws its text, in its own coordinates (empty without text).
    static platform::Rect textRect(const platform::Label& label);
    // A readable path of a view, for reports.
    static std::string describe(const platform::View& view);
};

}  // namespace screenreview
