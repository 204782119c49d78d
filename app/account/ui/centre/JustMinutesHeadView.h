#pragma once
// The head for a logged-in user without a data-traffic balance to show: the free minutes
// left under a caption; a tap on the body opens the free-call settings (through the login
// contract). 254 high; shrinks by 209 - headerBarTopOffset.
#include <cstdint>

#include "app/account/ui/centre/AbsHeadView.h"

class JustMinutesHeadView : public AbsHeadView {
public:
    static constexpr double kHeight = 254;
    static std::shared_ptr<JustMinutesHeadView> init();
    using AbsHeadView::AbsHeadView;
    std::string className() const override { return "JustMinutesHeadView"; }

    void setMinutes(int32_t minutes);
    // The login contract with a free-call delegate from "personal_center_voip".
    void jumpToVOIP();
    ImagePtr getHeadImage() override;
    double getShrunkedHeight() override;
    double doShrunkWithYOffset(double yOffset) override;
    bool selfSkinChange(const std::string& style) override;

    const std::shared_ptr<platform::View>& bodyFrame() const { return frame_; }
    const std::shared_ptr<platform::View>& firstLine() const { return firstLine_; }
    const std::shared_ptr<platform::View>& secondLine() const { return secondLine_; }
    const std::shared_ptr<platform::Label>& altTitle() const { return altTitle_; }
    const std::shared_ptr<platform::Label>& mainTextLabel() const { return mainTextLabel_; }

private:
    void applyColors();

    std::shared_ptr<platform::View> frame_, firstLine_, secondLine_;
    std::shared_ptr<platform::Label> altTitle_, mainTextLabel_;
    int32_t minutes_ = 0;
    bool hasMinutes_ = false;
};
