#pragma once
// The page shown once, at the first launch of a fresh installation: an animated welcome that
// invites the user to switch on free calls and asks for consent to the user agreement and
// privacy policy. Either button with the box ticked records the first launch
// (FIRST_LAUNCH_VERSION) and takes the guide away; unticked, both only ask for consent.
// The login lives above this library (FirstLaunchGuideClient); the privacy page opens through
// its route.
// Main thread.
#include <memory>
#include <string>
#include <vector>

#include "app/uikit/pages/FennickViewController.h"

namespace platform {
class Button;
class ImageView;
class Label;
class ScrollView;
}  // namespace platform

class FeatureGuideTipsController : public FennickViewController {
public:
    FeatureGuideTipsController() : FennickViewController(PageView::Own) {}
    // The privacy policy's address (also its localisation key).
    static constexpr const char* kPrivacyPolicyAddress = "https://www.zuvi.cn/privacypolicy_contacts.html";

    std::string className() const override { return "FeatureGuideTipsController"; }
    void loadView() override;
    void viewDidAppear(bool animated) override;

    void startExperience();
    void startRegisterNow();
    void checkBtnClick();
    void visitPirvacy();

    bool privacyRead() const { return privacyRead_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::Button>& startButton() const { return startButton_; }
    const std::shared_ptr<platform::Button>& registerButton() const { return registerButton_; }
    const std::shared_ptr<platform::Label>& checkBox() const { return checkBox_; }
    const std::shared_ptr<platform::View>& actionLayout() const { return actionLayout_; }
    const std::shared_ptr<platform::ImageView>& titleImageView() const { return titleImageView_; }
    const std::shared_ptr<platform::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<platform::View>& subtitleLayout() const { return subtitleLayout_; }
    const std::vector<std::shared_ptr<platform::Label>>& subtitleArray() const { return subtitleArray_; }

private:
    void loadScrollViewItem();
    void addSubtitle();
    void playTitleAnimation();
    void playMainAnimation();
    void playActionAnimation();
    // Main 2 to 6 of the animation, each after the one before.
    void playMainStep(int step);
    bool isSmallScreen() const;
    void askForConsent();

    bool privacyRead_ = false;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::Button> startButton_;
    std::shared_ptr<platform::Button> registerButton_;
    std::shared_ptr<platform::Label> checkBox_;
    std::shared_ptr<platform::View> actionLayout_;
    std::shared_ptr<platform::ImageView> titleImageView_;
    std::shared_ptr<platform::ImageView> iconImageView_;
    std::shared_ptr<platform::View> subtitleLayout_;
    std::vector<std::shared_ptr<platform::Label>> subtitleArray_;
    std::shared_ptr<platform::View> scroll_view_page_;
};
