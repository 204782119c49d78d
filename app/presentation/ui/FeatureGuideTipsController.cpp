/*
 * Builds a welcome page in code and plays its opening: the title, a row of five glyph columns and
 * the action area fade in, while an icon drops onto the row, bounces and flies off at the upper
 * right. loadView creates the views and starts three independent animations; the row's is a chain
 * in which each completion calls playMainStep with the next number. Both ways out, registering now
 * or not, first need the agreement box ticked, and both then store the build number as the
 * first-launch version.
 */
#include "app/presentation/ui/FeatureGuideTipsController.h"

#include <algorithm>
#include <cmath>

#include "app/foundation/BuildInfo.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/presentation/ui/FirstLaunchGuideClient.h"
#include "app/uikit/Navigator.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMeasurer.h"

using platform::AffineTransform;
using platform::Rect;

namespace {

constexpr const char* kConsentAlert = "请阅读并同意用户协议与隐私政策";

platform::Color guideColor(const char* name) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string(name));
}

platform::Size guideScreen() { return platform::Screen::mainScreen().bounds().size; }

// A vertical scale that keeps the bottom edge of a view of that height where it is.
AffineTransform bottomScale(double sy, double height) { return {1, 0, 0, sy, 0, height * (1 - sy) / 2}; }

// Measures in the 13-point font that the agreement label and its link use, so that the widths can
// place the two side by side. The height is capped at the label's 19 points.
platform::Size agreementSize(const std::string& text, double width) {
    auto size = platform::TextMeasurer::shared().sizeOfText(text, platform::Font::systemFont(13), width);
    size.height = std::min(size.height, 19.0);
    return size;
}

}  // namespace

// A 480-point screen counts as small and a 568-point one does not; the layout then uses lower
// buttons and higher positions.
bool FeatureGuideTipsController::isSmallScreen() const { return guideScreen().height < 500; }

void FeatureGuideTipsController::loadView() {
    const double w = guideScreen().width, h = guideScreen().height;
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kKeyFeatureQueueVersion, 1);
    // Starts true to match the "H" that loadScrollViewItem puts in the check box; checkBtnClick
    // keeps the two in step afterwards.
    privacyRead_ = true;
    auto root = std::make_shared<platform::View>(Rect(0, 0, w, h));
    root->setBackgroundColor(guideColor("featureGuideTips_background_color"));
    setView(root);
    // Starts 20 points above the root and is 20 taller, so its bottom still meets the root's. The
    // content is only h high, less than the frame, which leaves nothing to scroll.
    scrollView_ = std::make_shared<platform::ScrollView>(Rect(0, -20, w, h + 20));
    scrollView_->setContentSize({w, h});
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setScrollsToTop(false);
    scrollView_->setBounces(false);
    scrollView_->setBackgroundColor(guideColor("zv_color_white"));
    root->addSubview(scrollView_);
    // Needs scrollView_ in place, since the page is added to it.
    loadScrollViewItem();
}

void FeatureGuideTipsController::viewDidAppear(bool) {
    platform::Application::sharedApplication().setStatusBarStyle(platform::StatusBarStyle::Default);
}

void FeatureGuideTipsController::loadScrollViewItem() {
    auto settings = SmartDailerSettingModel::settings();
    settings->setNetworkMnc(settings->simMnc());
    const double w = guideScreen().width, h = guideScreen().height;
    const bool small = isSmallScreen();
    auto& skin = ZVDialerResourceManager::sharedManager();

    scroll_view_page_ = std::make_shared<platform::View>(Rect(0, 0, w, h));
    scrollView_->addSubview(scroll_view_page_);

    auto title = skin.getImageByName("feature_guide_title@2x.png");
    // A missing image gives a zero size, so the frame below stays defined.
    const platform::Size titleSize = title ? title->size() : platform::Size{0, 0};
    titleImageView_ = std::make_shared<platform::ImageView>(
        Rect(w / 2 - titleSize.width / 2, h * (small ? 0.16 : 0.22), titleSize.width, titleSize.height));
    titleImageView_->setImage(title);
    titleImageView_->setAlpha(0);
    scroll_view_page_->addSubview(titleImageView_);

    // 230 is the width of the five 46-point columns that addSubtitle lays side by side, and 55
    // their height.
    subtitleLayout_ = std::make_shared<platform::View>(Rect((w - 230) / 2, h * 0.46, 230, 55));
    subtitleLayout_->setBackgroundColor(platform::Color::clearColor());
    subtitleLayout_->setAlpha(0);
    scroll_view_page_->addSubview(subtitleLayout_);
    addSubtitle();

    // The icon waits unseen at the top with its centre at w / 2 + 25. Steps 3 and 4 of
    // playMainStep keep that x, so it falls straight down, close to the border between the third
    // and fourth columns.
    iconImageView_ = std::make_shared<platform::ImageView>(Rect(w / 2, 0, 50, 50));
    iconImageView_->setImage(skin.getImageByName("feature_guide_icon@2x.png"));
    iconImageView_->setAlpha(0);
    scroll_view_page_->addSubview(iconImageView_);

    const double a = small ? 46 : 56;
    // Places the action area from the main button's height. On a 568-point screen `a` is 56 and y
    // is floor(477.12 - 56 - 53) = 368, which leaves 200 points for the area; floor keeps its top
    // on a whole point.
    const double y = std::floor(h * 0.84 - a - 53);
    actionLayout_ = std::make_shared<platform::View>(Rect(0, y, w, h - y));
    actionLayout_->setAlpha(0);
    scroll_view_page_->addSubview(actionLayout_);
    std::weak_ptr<FeatureGuideTipsController> weak =
        std::static_pointer_cast<FeatureGuideTipsController>(shared_from_this());
    // Turns a member function into a button action. The buttons live in this controller's own view
    // tree, so the action holds the controller weakly to avoid a cycle.
    auto on = [weak](void (FeatureGuideTipsController::*op)()) {
        return [weak, op](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) (self.get()->*op)();
        };
    };

    registerButton_ = std::make_shared<platform::Button>(Rect(w * 0.17, 0, w * 0.66, a));
    registerButton_->setTitle(std::string("立即开启"), platform::ControlState::Normal);
    registerButton_->setTitleColor(guideColor("zv_color_blue_500"), platform::ControlState::Normal);
    registerButton_->setBackgroundImage(FunctionUtility::imageWithColor(guideColor("zv_color_white")),
                                        platform::ControlState::Normal);
    registerButton_->setBackgroundImage(FunctionUtility::imageWithColor(guideColor("feature_guide_pressed_bg_color")),
                                        platform::ControlState::Highlighted);
    registerButton_->setCornerRadius(4);
    registerButton_->setClipsToBounds(true);
    registerButton_->setBorderWidth(0.5);
    registerButton_->setBorderColor(guideColor("zv_color_blue_500"));
    registerButton_->addAction(on(&FeatureGuideTipsController::startRegisterNow),
                               platform::ControlEvents::TouchUpInside);
    actionLayout_->addSubview(registerButton_);

    // f measures the whole sentence and l the part before the link; the line is centred by f and
    // split at l. If f were 220 wide and l 103 on a 320-point screen, the label would start at 50
    // and the link would run from 153 to 270. The label, the link title and these two strings must
    // change together.
    const platform::Size f = agreementSize("      已阅读并同意用户协议与隐私政策", w);
    const platform::Size l = agreementSize("      已阅读并同意", w);
    auto agreement = std::make_shared<platform::Label>(Rect(w / 2 - f.width / 2, a + 25, l.width, 19));
    agreement->setText("      已阅读并同意");
    agreement->setTextColor(guideColor("zv_color_black_transparency_400"));
    agreement->setFont(platform::Font::systemFont(13));
    agreement->setBackgroundColor(platform::Color::clearColor());
    platform::ReviewExemptions::exempt(agreement, platform::kReviewContrast | platform::kReviewCovered,
                                       "the design draws the agreement line in zv_color_black_transparency_400; the "
                                       "check box sits on its six leading spaces");
    actionLayout_->addSubview(agreement);

    // Reaches 10 points above and below the 19-point text line, which gives a larger tap area
    // around the same middle.
    auto link = std::make_shared<platform::Button>(Rect(w / 2 - f.width / 2 + l.width, a + 15, f.width - l.width, 39));
    link->setTitle(std::string("用户协议与隐私政策"), platform::ControlState::Normal);
    link->setTitleColor(guideColor("zv_color_blue_500"), platform::ControlState::Normal);
    link->setTitleColor(guideColor("zv_color_blue_700"), platform::ControlState::Highlighted);
    link->titleLabel()->setFont(platform::Font::systemFont(13));
    link->setBackgroundColor(platform::Color::clearColor());
    link->addAction(on(&FeatureGuideTipsController::visitPirvacy), platform::ControlEvents::TouchUpInside);
    actionLayout_->addSubview(link);

    checkBox_ = std::make_shared<platform::Label>(Rect((w - f.width) / 2, a + 25, 30, 19));
    // The box is drawn as a glyph of an icon font. With the system font as fallback, the plain
    // letters "H" and "G" would show instead.
    checkBox_->setFont(platform::Font::fontWithName("iPhoneIcon3", 17).value_or(platform::Font::systemFont(17)));
    checkBox_->setText("H");
    checkBox_->setTextColor(guideColor("zv_color_blue_500"));
    checkBox_->setBackgroundColor(platform::Color::clearColor());
    platform::ReviewExemptions::exempt(checkBox_, platform::kReviewOverlay,
                                       "the design puts the check box on the agreement line's leading spaces");
    actionLayout_->addSubview(checkBox_);

    // The check box's tap area ends where the link begins, so that the whole link opens it.
    auto checkArea = std::make_shared<platform::Button>(
        Rect((w - f.width) / 2 - 20, a + 5, std::min(f.width / 2, l.width) + 20, 59));
    // With the same widths, 220 and 103, the area runs from 30 to 153, exactly up to the link.
    // Were l more than half of f, it would end at the middle of the line.
    checkArea->setBackgroundColor(platform::Color::clearColor());
    checkArea->addAction(on(&FeatureGuideTipsController::checkBtnClick), platform::ControlEvents::TouchUpInside);
    actionLayout_->addSubview(checkArea);

    // Its top does not depend on the main button's height: `a` is subtracted in y and added again
    // here, which leaves about h * 0.92 - 40 on the page. On a 568-point screen that is about 482,
    // so 70 points of height still fit.
    startButton_ = std::make_shared<platform::Button>(Rect(w - 130, h * 0.08 + a + 13, 130, small ? 50 : 70));
    startButton_->setBackgroundColor(platform::Color::clearColor());
    startButton_->setTitle(std::string("  暂不开启>>"), platform::ControlState::Normal);
    startButton_->setContentHorizontalAlignment(platform::ContentHorizontalAlignment::Right);
    startButton_->titleLabel()->setFont(platform::Font::systemFont(15));
    startButton_->setTitleColor(guideColor("zv_color_black_transparency_300"), platform::ControlState::Normal);
    startButton_->setTitleColor(guideColor("zv_color_black_transparency_500"), platform::ControlState::Highlighted);
    startButton_->addAction(on(&FeatureGuideTipsController::startExperience), platform::ControlEvents::TouchUpInside);
    platform::ReviewExemptions::exempt(
        startButton_->titleLabel(), platform::kReviewContrast,
        "the design draws the not-now link in zv_color_black_transparency_300 beside the main button");
    actionLayout_->addSubview(startButton_);

    // Started last, because the animations capture the views made above and playMainStep reads the
    // labels that addSubtitle stores. The three overlap by their own delays and do not wait for
    // each other.
    playTitleAnimation();
    playMainAnimation();
    playActionAnimation();
}

// Each column is two labels in the same place, a visible one at an even index and a transparent
// one in the second colour at the odd index after it. playMainStep relies on this order, both to
// pick the middle columns and to tell the two shades apart.
void FeatureGuideTipsController::addSubtitle() {
    static const char* const kGlyphs[] = {"M", "M", "N", "N", "O", "O", "P", "P", "Q", "Q"};
    const platform::Font font =
        platform::Font::fontWithName("iPhoneIcon3", 55).value_or(platform::Font::systemFont(55));
    for (int i = 0; i < 10; ++i) {
        // i / 2 is an integer division, so labels 4 and 5 both start at 46 * 2 = 92.
        auto label = std::make_shared<platform::Label>(Rect(46.0 * (i / 2), 0, 46, 55));
        label->setText(kGlyphs[i]);
        label->setFont(font);
        label->setBackgroundColor(platform::Color::clearColor());
        label->setContentMode(platform::ContentMode::Redraw);
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setLineBreakMode(platform::LineBreakMode::Clip);
        platform::ReviewExemptions::exempt(label, platform::kReviewContrast,
                                           "the design draws the feature row's glyphs in zv_color_grey_600, and their "
                                           "second shade in zv_color_grey_400 or zv_color_green_500");
        if (i % 2 == 0) {
            label->setTextColor(guideColor("zv_color_grey_600"));
        } else {
            label->setAlpha(0);
            // Labels 5 and 7 are the second shades of the third and fourth columns, the ones the
            // icon lands on, so these two turn green and the other three grey.
            label->setTextColor(guideColor(i == 5 || i == 7 ? "zv_color_green_500" : "zv_color_grey_400"));
        }
        subtitleLayout_->addSubview(label);
        subtitleArray_.push_back(label);
    }
}

void FeatureGuideTipsController::playTitleAnimation() {
    auto title = titleImageView_;
    platform::View::animateWithDuration(0.7, 0.15, 0, [title] { title->setAlpha(1); });
}

// Fades in from 2.5 s to 3.5 s. The row's chain reaches step 6 at about the same time: its fade
// ends at 1.7 s, and steps 2 to 5 add 0.3, 0.35, 0.05 and 0.1 s. Changing a duration there shifts
// this match.
void FeatureGuideTipsController::playActionAnimation() {
    auto action = actionLayout_;
    platform::View::animateWithDuration(1.0, 2.5, 0, [action] { action->setAlpha(1); });
}

// The row's own fade is the first stage, so the chain goes on with step 2.
void FeatureGuideTipsController::playMainAnimation() {
    auto row = subtitleLayout_;
    std::weak_ptr<FeatureGuideTipsController> weak =
        std::static_pointer_cast<FeatureGuideTipsController>(shared_from_this());
    platform::View::animateWithDuration(
        0.7, 1.0, 0, [row] { row->setAlpha(1); },
        [weak](bool) {
            if (auto self = weak.lock()) self->playMainStep(2);
        });
}

// Each call starts one stage and hands over the number of the next. The completions ignore whether
// the animation finished, so an interrupted stage still leads on to the next; the chain stops
// after step 6 or when the controller is gone.
void FeatureGuideTipsController::playMainStep(int step) {
    std::weak_ptr<FeatureGuideTipsController> weak =
        std::static_pointer_cast<FeatureGuideTipsController>(shared_from_this());
    auto next = [weak](int n) {
        return [weak, n](bool) {
            if (auto self = weak.lock()) self->playMainStep(n);
        };
    };
    const double w = guideScreen().width, h = guideScreen().height;
    auto icon = iconImageView_;
    auto row = subtitleLayout_;
    // Labels 4 to 7 are the third and fourth columns. This needs subtitleArray_ to hold at least
    // eight labels, so addSubtitle must have run.
    std::vector<std::shared_ptr<platform::Label>> middle(subtitleArray_.begin() + 4, subtitleArray_.begin() + 8);
    auto labels = subtitleArray_;
    // A column shows its second colour: its odd label over its even one.
    auto secondColour = [](const std::vector<std::shared_ptr<platform::Label>>& list) {
        // Works on positions in the list it is given, so the list must start at an even label;
        // `middle` does, starting at 4.
        for (size_t i = 0; i < list.size(); ++i) list[i]->setAlpha(i % 2 == 1 ? 1 : 0);
    };
    switch (step) {
    case 2:
        // Mostly a pause: the icon appears almost at once after a 0.29 s wait.
        platform::View::animateWithDuration(
            0.01, 0.29, 0, [icon] { icon->setAlpha(1); }, next(3));
        break;
    case 3:
        // Squashes the middle columns in the last 0.05 s of the icon's 0.35 s fall, so that both
        // end together. At a scale of 0.4 a column is 22 points high, and the 16.5-point shift in
        // bottomScale keeps its foot in place.
        platform::View::animateWithDuration(0.05, 0.3, 0, [middle] {
            for (const auto& l : middle) l->setTransform(bottomScale(0.4, 55));
        });
        platform::View::animateWithDuration(
            0.35, 0, platform::AnimationOption::CurveEaseIn,
            [icon, w, h] {
                icon->setTransform(AffineTransform::scale(1.5, 1.5));
                // h * 0.46 is the row's top. The icon has grown from 50 to 75 points, so a centre
                // 43 above that line puts its lower edge 5.5 above it.
                icon->setCenter({w / 2 + 25, h * 0.46 - 75 - 5.5 + 37.5});
            },
            next(4));
        break;
    case 4:
        platform::View::animateWithDuration(
            0.05, 0, platform::AnimationOption::CurveEaseOut,
            [icon, middle, w, h] {
                // The rebound: back at 50 points, the icon's lower edge is 47 above the row's top,
                // while the columns stretch to 66 points, 11 above it, with their feet still
                // fixed.
                icon->setTransform(AffineTransform::identity());
                icon->setCenter({w / 2 + 25, h * 0.46 - 75 - 22 + 25});
                for (const auto& l : middle) l->setTransform(bottomScale(1.2, 55));
            },
            next(5));
        break;
    case 5:
        platform::View::animateWithDuration(
            0.1, 0, platform::AnimationOption::CurveEaseOut,
            [icon, middle, secondColour, w] {
                // The distance from the icon's left edge to the screen's right edge, w / 2 once
                // the scale is back to identity. Moving by it both right and up sends the icon out
                // diagonally until it is just past the edge.
                const double dx = w - icon->frame().origin.x;
                icon->setCenter({icon->center().x + dx, icon->center().y - dx});
                for (const auto& l : middle) l->setTransform(AffineTransform::identity());
                secondColour(middle);
            },
            next(6));
        break;
    case 6: {
        // Moves the row up and shrinks it to 0.6. Its height becomes 33, so a centre 16.5 below
        // `top` puts its upper edge there. All five columns take their second shade, and with no
        // completion the chain ends here.
        const double top = h * (isSmallScreen() ? 0.34 : 0.36);
        platform::View::animateWithDuration(1.0, [row, labels, secondColour, top, w] {
            row->setTransform(AffineTransform::scale(0.6, 0.6));
            row->setCenter({w / 2, top + 55 * 0.6 / 2});
            secondColour(labels);
        });
        break;
    }
    default: break;
    }
}

void FeatureGuideTipsController::checkBtnClick() {
    privacyRead_ = !privacyRead_;
    // The glyph only displays the flag; the two exit methods test privacyRead_ itself.
    checkBox_->setText(privacyRead_ ? "H" : "G");
}

void FeatureGuideTipsController::visitPirvacy() {
    // Address and title both go through localisation, so a language can supply its own page.
    Navigator::open(route::WebPage{platform::Localization::localizedString(kPrivacyPolicyAddress, ""),
                                   platform::Localization::localizedString("Privacy statement", "")});
}

void FeatureGuideTipsController::askForConsent() {
    DefaultUIAlertViewHandler::showAlertView(kConsentAlert, std::nullopt);
}

void FeatureGuideTipsController::startExperience() {
    // Returning here leaves the stored first-launch version as it was, so only a choice made with
    // the box ticked is recorded.
    if (!privacyRead_) {
        askForConsent();
        return;
    }
    // Popping can release the navigation controller's hold on this object; self keeps it alive
    // until the method returns.
    auto self = shared_from_this();
    if (auto navigation = navigationController()) navigation->popViewController(true);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kFirstLaunchVersion, BuildInfo::kBuildNumber);
}

void FeatureGuideTipsController::startRegisterNow() {
    if (!privacyRead_) {
        askForConsent();
        return;
    }
    auto self = std::static_pointer_cast<platform::ViewController>(shared_from_this());
    // Stored before the login starts, so the record does not depend on how the login ends.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kFirstLaunchVersion, BuildInfo::kBuildNumber);
    platform::Client<FirstLaunchGuideClient>::get().startLogin("start_guide");
    // Removes this controller by identity, where a pop would take whichever one is on top of the
    // stack after startLogin.
    if (auto navigation = navigationController()) navigation->removeViewController(self);
}
