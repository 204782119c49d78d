#pragma once
// A still picture of the root tab bar for the dial-pad search guide, with the dial-pad tab
// highlighted.
#include <memory>
#include <string>

#include "platform/ui/View.h"

class DialerGuideAnimationBottomTabView : public platform::View {
public:
    static std::shared_ptr<DialerGuideAnimationBottomTabView> initWithFrame(const platform::Rect& frame);
    explicit DialerGuideAnimationBottomTabView(const platform::Rect& frame) : View(frame) {}
    std::string className() const override { return "DialerGuideAnimationBottomTabView"; }
};
