#pragma once
// The one-time explanation of call-back mode before the first call-back call: a circle
// picture, up to three hint rows of two lines and the OK button, which opens the calling
// screen in call-back mode for the number and takes the wizard off the stack. Whoever
// opens the wizard sets VOIP_CALLBACK_WIZARD_SHOWN. Main thread only.
#include <memory>
#include <string>

#include "platform/ui/View.h"
#include "app/uikit/pages/FennickViewController.h"

namespace platform {
class Button;
class Label;
}  // namespace platform
class VoipTopSectionMiddleView;

// One hint row: a round bullet and one or two lines beside it.
class CallbackWizardTextView : public platform::View {
public:
    static std::shared_ptr<CallbackWizardTextView> initWithFrameLines(const platform::Rect& frame,
                                                                      const std::string& line1,
                                                                      const std::string& line2);
    using View::View;
    std::string className() const override { return "CallbackWizardTextView"; }
    const std::shared_ptr<platform::Label>& line1Label() const { return line1Label_; }
    const std::shared_ptr<platform::Label>& line2Label() const { return line2Label_; }
    const std::shared_ptr<platform::View>& bullet() const { return bullet_; }
    // 44 points with a second line, else 27.
    static double heightFor(const std::string& line2) { return line2.empty() ? 27 : 44; }

private:
    std::shared_ptr<platform::Label> line1Label_, line2Label_;
    std::shared_ptr<platform::View> bullet_;
};

class CallbackWizardViewController : public FennickViewController {
public:
    static std::shared_ptr<CallbackWizardViewController> instanceWithNumber(const std::string& number);
    CallbackWizardViewController() : FennickViewController(PageView::Own) {}
    std::string className() const override { return "CallbackWizardViewController"; }
    void loadView() override;
    void viewDidLoad() override;

    const std::string& number() const { return number_; }
    void setNumber(const std::string& number) { number_ = number; }
    // The OK button: the calling screen in call-back mode replaces the wizard.
    void buttonClick();

    double scaleRatio() const { return scaleRatio_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<VoipTopSectionMiddleView>& breathingView() const { return breathingView_; }
    const std::shared_ptr<platform::Button>& okButton() const { return okButton_; }
    const std::shared_ptr<platform::View>& bgView() const { return bgView_; }
    const std::vector<std::shared_ptr<CallbackWizardTextView>>& hintRows() const { return hintRows_; }

private:
    double scaleRatio_ = 1;
    std::shared_ptr<VoipTopSectionMiddleView> breathingView_;
    std::shared_ptr<platform::Button> okButton_;
    std::shared_ptr<platform::View> bgView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::vector<std::shared_ptr<CallbackWizardTextView>> hintRows_;
    std::string number_;
};
