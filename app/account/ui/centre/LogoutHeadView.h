#pragma once
// The head for a user who logged in before and is logged out now: an underlined login
// text; a touch anywhere on the lower part starts the login at once. 254 high; shrinks
// by 209 - headerBarTopOffset.
#include "app/account/ui/centre/AbsHeadView.h"

class LogoutHeadView : public AbsHeadView {
public:
    static constexpr double kHeight = 254;
    static std::shared_ptr<LogoutHeadView> init();
    using AbsHeadView::AbsHeadView;
    std::string className() const override { return "LogoutHeadView"; }

    void goToRegister();
    ImagePtr getHeadImage() override;
    double getShrunkedHeight() override;
    double doShrunkWithYOffset(double yOffset) override;
    bool selfSkinChange(const std::string& style) override;

    const std::shared_ptr<platform::Button>& button() const { return button_; }

private:
    std::shared_ptr<platform::Button> button_;
};
