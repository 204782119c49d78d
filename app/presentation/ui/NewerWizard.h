#pragma once
// A small "必读" tag drawn in one skin colour (a bordered frame, its text and a pressed
// background); a tap is passed to the delegate. Main thread.
#include <memory>
#include <string>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/Button.h"

namespace platform {
class Label;
}

class NewerWizardDelegate {
public:
    virtual ~NewerWizardDelegate() = default;
    virtual void onNewerWizardClicked() = 0;
};

class NewerWizard : public platform::Button, public SelfSkinChangeProtocol {
public:
    static constexpr double kTagWidth = 36, kTagHeight = 22;

    static std::shared_ptr<NewerWizard> initWithFrame(const platform::Rect& frame);
    static std::shared_ptr<NewerWizard> initWithFrameForBgColorName(const platform::Rect& frame,
                                                                    const std::string& colorName);
    explicit NewerWizard(const platform::Rect& frame);
    std::string className() const override { return "NewerWizard"; }

    void onClick();
    // Applies the colour of selfColorStr of the new skin again.
    bool selfSkinChange(const std::string& style) override;

    void setDelegate(std::weak_ptr<NewerWizardDelegate> d) { delegate_ = std::move(d); }
    const std::string& selfColorStr() const { return selfColorStr_; }
    const std::shared_ptr<platform::View>& border() const { return border_; }
    const std::shared_ptr<platform::Label>& label() const { return label_; }
    const std::shared_ptr<platform::Button>& pressBg() const { return pressBg_; }

private:
    void build();
    void applyColor();

    std::shared_ptr<platform::View> border_;
    std::shared_ptr<platform::Label> label_;
    std::shared_ptr<platform::Button> pressBg_;
    std::string selfColorStr_ = "newer_wizard_color";
    std::weak_ptr<NewerWizardDelegate> delegate_;
};
