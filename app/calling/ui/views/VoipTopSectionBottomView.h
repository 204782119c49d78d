#pragma once
// The rounded strip of a free-call top section that offers a short introduction to free
// calls: a "?" disc and a centred text. A tap (a touch that did not move) opens the
// introduction page, whose address is a setting, in the general web page. Main thread only.
#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace platform {
class Label;
}

class VoipTopSectionBottomView : public platform::View {
public:
    static std::shared_ptr<VoipTopSectionBottomView> initWithFrameAndBgColor(const platform::Rect& frame,
                                                                             const platform::Color& color);
    using View::View;
    std::string className() const override { return "VoipTopSectionBottomView"; }

    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;

    const std::shared_ptr<platform::Label>& textLabel() const { return textLabel_; }

private:
    void build(const platform::Color& color);
    bool onTouchMove_ = false;
    std::shared_ptr<platform::Label> textLabel_;
};
