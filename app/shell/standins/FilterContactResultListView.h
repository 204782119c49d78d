#pragma once
// Stand-in until app/contactlist: the contact filter result view, a plain view with its list's long-press
// mode.
#include <memory>
#include <string>

#include "platform/ui/View.h"

class LongGestureController;

class FilterContactResultListView : public platform::View {
public:
    explicit FilterContactResultListView(const platform::Rect& frame);
    std::string className() const override { return "FilterContactResultListView"; }
    std::shared_ptr<LongGestureController> longGestureController() const { return longGestureController_; }

private:
    std::shared_ptr<LongGestureController> longGestureController_;
};
