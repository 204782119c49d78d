#pragma once
// A view that styles itself: every non-nil style name bound or applied to it is handed to
// selfSkinChange and no other style rule touches it.
#include <string>

class SelfSkinChangeProtocol {
public:
    virtual ~SelfSkinChangeProtocol() = default;
    virtual bool selfSkinChange(const std::string& style) = 0;
};
