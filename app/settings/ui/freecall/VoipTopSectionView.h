#pragma once
// A top section of the free-call pages: the breathing circles centred a little below the
// middle, and the introduction strip along the bottom, both scaled by the screen width.
// Nothing in the application makes one. Main thread.
#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

class VoipTopSectionMiddleView;
class VoipTopSectionBottomView;

class VoipTopSectionView : public platform::View {
public:
    static std::shared_ptr<VoipTopSectionView> initWithFrameAndBgColor(const platform::Rect& frame,
                                                                       const platform::Color& color);
    using View::View;
    std::string className() const override { return "VoipTopSectionView"; }
    const std::shared_ptr<VoipTopSectionMiddleView>& getMiddleView() const { return middleView_; }
    const std::shared_ptr<VoipTopSectionBottomView>& bottomView() const { return bottomView_; }

private:
    std::shared_ptr<VoipTopSectionMiddleView> middleView_;
    std::shared_ptr<VoipTopSectionBottomView> bottomView_;
};
