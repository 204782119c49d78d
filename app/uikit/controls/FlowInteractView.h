#pragma once
// A plain view that hands the start of a touch to its next responder, so that the page or
// pop-up behind it sees the touch.
#include <string>

#include "platform/ui/View.h"

class FlowInteractView : public platform::View {
public:
    using View::View;
    std::string className() const override { return "FlowInteractView"; }
    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
};
