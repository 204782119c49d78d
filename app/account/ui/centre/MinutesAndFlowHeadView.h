#pragma once
// The head for a logged-in user with a data-traffic balance: free minutes on the left,
// data traffic on the right; a tap on a half opens its page (through the login
// contract). 254 high; shrinks by 209 - headerBarTopOffset.
#include <cstdint>
#include <optional>

#include "app/account/ui/centre/AbsHeadView.h"
#include "platform/ui/Font.h"

class MinutesAndFlowHeadView : public AbsHeadView {
public:
    static constexpr double kHeight = 254;
    static std::shared_ptr<MinutesAndFlowHeadView> init();
    using AbsHeadView::AbsHeadView;
    std::string className() const override { return "MinutesAndFlowHeadView"; }

    void setMinutes(int32_t minutes);
    void setFlow(int32_t megabytes);
    // Free-call settings from "personal_center_voip"; the data-traffic wallet (a delegate
    // of kind 2) from "personal_center_flow".
    void jumpToVOIP();
    void jumpToFlow();
    ImagePtr getHeadImage() override;
    double getShrunkedHeight() override;
    double doShrunkWithYOffset(double yOffset) override;
    bool selfSkinChange(const std::string& style) override;

    const std::shared_ptr<platform::View>& bodyFrame() const { return frame_; }
    const std::shared_ptr<platform::View>& line() const { return line_; }
    const std::shared_ptr<platform::View>& lineCircle() const { return lineCircle_; }
    const std::shared_ptr<platform::Label>& mainMinutesLabel() const { return mainMinutesLabel_; }
    const std::shared_ptr<platform::Label>& mainFlowLabel() const { return mainFlowLabel_; }

private:
    void applyColors();

    std::shared_ptr<platform::View> frame_, line_, lineCircle_;
    std::shared_ptr<platform::Label> altMinutesLabel_, altFlowLabel_, mainMinutesLabel_, mainFlowLabel_;
    std::optional<int32_t> minutes_, flow_;
};
