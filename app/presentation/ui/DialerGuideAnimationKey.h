#pragma once
// One key of the dial-pad search guide's mock pad: its digit and, under it, its letters.
#include <string>

#include "platform/ui/View.h"

class DialerGuideAnimationKey : public platform::View {
public:
    explicit DialerGuideAnimationKey(const platform::Rect& frame) : View(frame) {}
    std::string className() const override { return "DialerGuideAnimationKey"; }
    std::string describeContent() const override;
    void drawRect(const platform::Rect& rect) override;
    void drawLetter();

    std::string firstLetter;   // the digit
    std::string secondLetter;  // the letters
    int firstSize = 0;         // 0: 28
    int subSize = 0;           // 0: 10
};
