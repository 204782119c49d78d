#pragma once
// The head for a user who never logged in: two hint lines and an underlined login button;
// a touch anywhere on the body below y 80 (the avatar included) starts the login at once.
// 300 high; shrinks by 255 - headerBarTopOffset.
#include "app/account/ui/centre/AbsHeadView.h"

class NewerHeadView : public AbsHeadView {
public:
    static constexpr double kHeight = 300;
    static std::shared_ptr<NewerHeadView> init();
    using AbsHeadView::AbsHeadView;
    std::string className() const override { return "NewerHeadView"; }

    // The login contract with a default delegate from "personal_center_head".
    void goToRegister();
    ImagePtr getHeadImage() override;
    double getShrunkedHeight() override;
    double doShrunkWithYOffset(double yOffset) override;
    bool selfSkinChange(const std::string& style) override;

    const std::shared_ptr<platform::Label>& firstLabel() const { return firstLabel_; }
    const std::shared_ptr<platform::Label>& secondLabel() const { return secondLabel_; }
    const std::shared_ptr<platform::Button>& button() const { return button_; }

private:
    void applyTexts();

    std::shared_ptr<platform::Label> firstLabel_, secondLabel_;
    std::shared_ptr<platform::Button> button_;
};
