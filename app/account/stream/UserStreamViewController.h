#pragma once
// Stand-in until app/account: the bonus-history page of one bonus type (2 free minutes,
// 1 data traffic) with its list of bonus events; this form is a plain page under the
// free-call header bar that records its three arguments and goes back on the back button.
#include <cstdint>
#include <memory>
#include <string>

#include "app/calling/topsection/VoipTopSectionHeaderBar.h"
#include "platform/ui/Color.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Label;
}

class UserStreamViewController : public platform::ViewController, public VoipTopSectionHeaderBarProtocol {
public:
    static std::shared_ptr<UserStreamViewController> initWithBonusTypeAndHeaderTitleBgColor(
        int32_t bonusType, const std::string& headerTitle, const platform::Color& bgColor);
    std::string className() const override { return "UserStreamViewController"; }

    int32_t bonusType() const { return bonusType_; }
    const std::string& headerTitle() const { return headerTitle_; }
    const platform::Color& bgColor() const { return bgColor_; }

    void viewDidLoad() override;
    void gotoBack() override;
    const std::shared_ptr<VoipTopSectionHeaderBar>& headerBar() const { return headerBar_; }

private:
    int32_t bonusType_ = 0;
    std::string headerTitle_;
    platform::Color bgColor_ = platform::Color::whiteColor();
    std::shared_ptr<VoipTopSectionHeaderBar> headerBar_;
};
