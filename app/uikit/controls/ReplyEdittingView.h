#pragma once
// A plain view with no behaviour of its own.
#include <string>

#include "platform/ui/View.h"

class ReplyEdittingView : public platform::View {
public:
    using View::View;
    std::string className() const override { return "ReplyEdittingView"; }
};
