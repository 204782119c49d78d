#pragma once
// One queued one-time notice of the calling screens: its title and kind.
#include <cstdint>
#include <string>

class ShowAlertViewInfo {
public:
    const std::string& alertTitle() const { return alertTitle_; }
    void setAlertTitle(const std::string& t) { alertTitle_ = t; }
    int32_t alertType() const { return alertType_; }
    void setAlertType(int32_t t) { alertType_ = t; }

private:
    std::string alertTitle_;
    int32_t alertType_ = 0;
};
