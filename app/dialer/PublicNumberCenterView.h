#pragma once
// The service-account button of the dial-pad header.
// Stand-in until app/serviceaccounts: the new-message dot (there is no message box, so it
// never shows); redraws are counted. Main thread only.
#include <memory>

#include "platform/ui/View.h"

class PublicNumberCenterView : public platform::View {
public:
    using View::View;
    std::string className() const override { return "PublicNumberCenterView"; }
    static std::shared_ptr<PublicNumberCenterView> initWithFrame(const platform::Rect& frame) {
        return std::make_shared<PublicNumberCenterView>(frame);
    }
    // Whether the dot for new messages shows.
    bool hasNewMessage() const { return false; }
    void redraw() {
        ++redrawCount_;
        setNeedsDisplay();
    }
    int redrawCount() const { return redrawCount_; }

private:
    int redrawCount_ = 0;
};
