#pragma once
// A text view whose content insets are always zero.
#include <string>

#include "platform/ui/TextView.h"

class BCZeroEdgeTextView : public platform::TextView {
public:
    using TextView::TextView;
    std::string className() const override { return "BCZeroEdgeTextView"; }
    platform::EdgeInsets contentInset() const { return {}; }
    void setContentInset(const platform::EdgeInsets&) {}
};
