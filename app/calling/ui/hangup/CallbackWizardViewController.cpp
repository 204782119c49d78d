/*
 * Lays the wizard out from top to bottom in viewDidLoad: title, circles, hint rows and button,
 * each placed from the bottom edge of the one above. Spacing depends on the screen height, while
 * the title and circles also scale with its width. Colours come from the skin by style name with a
 * fixed fallback. The number has to be set before the button is pressed, since buttonClick hands
 * it to the calling screen.
 */
#include "app/calling/ui/hangup/CallbackWizardViewController.h"

#include "app/calling/ui/hangup/CallViewController.h"
#include "app/calling/ui/views/VoipTopSectionMiddleView.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/voip/VOIPCall.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

platform::Color styleColor(const char* style, const platform::Color& fallback) {
    // A skin without this style still gives a usable colour, so callers need no check of their
    // own.
    return ZVDialerResourceManager::getColorForStyle(style).value_or(fallback);
}

std::shared_ptr<platform::Image> styleImage(const char* style) {
    return ZVDialerResourceManager::sharedManager().getResourceByStyle(style).image;
}

std::shared_ptr<platform::Label> hintLabel(const platform::Rect& frame, const std::string& text) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setFont(platform::Font::systemFont(17));
    // A hint longer than the 250-point line is set smaller to fit, never cut.
    label->setAdjustsFontSizeToFitWidth(true);
    // The smallest size is 17 * 0.7 = 11.9 points.
    label->setMinimumScaleFactor(0.7);
    label->setTextColor(styleColor("voip_callback_wizard_hint_color", platform::Color::whiteColor()));
    label->setBackgroundColor(platform::Color::clearColor());
    label->setText(text);
    return label;
}

}  // namespace

std::shared_ptr<CallbackWizardTextView> CallbackWizardTextView::initWithFrameLines(const platform::Rect& frame,
                                                                                   const std::string& line1,
                                                                                   const std::string& line2) {
    auto row = std::make_shared<CallbackWizardTextView>(frame);
    const double w = frame.size.width, h = frame.size.height;
    // Centres a 250-point span in the row. For a width of 360 left is 55, so the bullet starts at
    // 55 and the text at 83.
    const double left = (w - 250) / 2;
    row->bullet_ = std::make_shared<platform::View>(platform::Rect{left, h / 2 - 5, 10, 10});
    row->bullet_->setBackgroundColor(styleColor("voip_callback_wizard_hint_color", platform::Color::whiteColor()));
    // Half of the 10-point side, which turns the square into a disc.
    row->bullet_->setCornerRadius(5);
    row->bullet_->setClipsToBounds(true);
    row->addSubview(row->bullet_);
    // A single line is centred: in a 27-point row it starts at 5. With two lines the first starts
    // at 0 and the second at 27, ending at 27 + 17 = 44, the height heightFor returns; change
    // these numbers together.
    const double y1 = line2.empty() ? (h - 17) / 2 : 0;
    row->line1Label_ = hintLabel({left + 28, y1, 250, 17}, line1);
    row->addSubview(row->line1Label_);
    // When this is skipped line2Label_ stays null, so users of line2Label() must check it.
    if (h > 20 && !line2.empty()) {
        row->line2Label_ = hintLabel({left + 28, 27, 250, 17}, line2);
        row->addSubview(row->line2Label_);
    }
    return row;
}

std::shared_ptr<CallbackWizardViewController> CallbackWizardViewController::instanceWithNumber(
    const std::string& number) {
    auto page = std::make_shared<CallbackWizardViewController>();
    page->setNumber(number);
    return page;
}

void CallbackWizardViewController::loadView() {
    FennickViewController::loadView();
    view()->setFrame(platform::Screen::mainScreen().bounds());
}

void CallbackWizardViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    const double W = screenWidth(), H = screenHeight();
    // The layout is drawn for a width of 360 points; r stretches the title's box and the circles
    // to the real width. Font sizes, hint rows and the button keep fixed sizes.
    const double r = W / 360.0;
    scaleRatio_ = r;
    const bool tall = H > 500, taller = H > 580;
    const double g = tall ? 40 : 30;
    auto host = view();

    bgView_ = std::make_shared<platform::View>(platform::Rect{0, 0, W, H});
    bgView_->setBackgroundColor(styleColor("voip_callback_wizard_bg_color", platform::Color::fromRGB(0x424242)));
    host->addSubview(bgView_);

    // On a 360 by 640 screen g is 40 and r is 1, so the title runs from 52 to 92 and the circles
    // begin at 92.
    titleLabel_ = std::make_shared<platform::Label>(platform::Rect{0, 2 * g * r - 28, W, g * r});
    titleLabel_->setText(platform::L("voip_callback_wizard_title"));
    titleLabel_->setTextColor(styleColor("voip_callback_wizard_title_text_color", platform::Color::whiteColor()));
    titleLabel_->setTextAlignment(platform::TextAlignment::Center);
    titleLabel_->setFont(platform::Font::systemFont(24));
    titleLabel_->setBackgroundColor(platform::Color::clearColor());
    host->addSubview(titleLabel_);

    const double c = 230 * r;
    double y = titleLabel_->frame().origin.y + g * r;
    breathingView_ = VoipTopSectionMiddleView::initWithFrame({(W - c) / 2, y, c, c});
    const auto circle = styleColor("voip_callback_wizard_circle_bg_color", platform::Color::whiteColor());
    // Plain pointers are enough here because breathingView_ outlives the loop. All three circles
    // share one colour and differ in opacity, growing from the faint outer ring to the solid inner
    // disc.
    const std::pair<platform::View*, double> circles[] = {{breathingView_->outter().get(), 0.08},
                                                          {breathingView_->middle().get(), 0.2},
                                                          {breathingView_->inner().get(), 1.0}};
    for (const auto& [view, alpha] : circles) {
        view->setBackgroundColor(circle);
        view->setAlpha(alpha);
    }
    const auto inner = breathingView_->inner()->frame().size;
    auto picture = breathingView_->innerImageView();
    // Leaves 40 points at each side, 30 above and 50 below, so the picture sits 10 points above
    // the middle of the disc.
    picture->setFrame({40, 30, inner.width - 80, inner.height - 80});
    picture->setContentMode(platform::ContentMode::ScaleAspectFit);
    picture->setImage(ZVDialerResourceManager::getImage("voip_callback_wizard_image@2x.png"));
    host->addSubview(breathingView_);

    y += c + (tall ? 30 : 10);
    const char* keys[3][2] = {{"voip_callback_wizard_hint1", "voip_callback_wizard_hint2"},
                              {"voip_callback_wizard_hint3", "voip_callback_wizard_hint4"},
                              {"voip_callback_wizard_hint5", "voip_callback_wizard_hint6"}};
    // Emptied first so that building the page again does not leave old rows in the list.
    hintRows_.clear();
    for (int i = 0; i < 3; ++i) {
        const std::string line1 = platform::L(keys[i][0]), line2 = platform::L(keys[i][1]);
        // The height follows the translated text: a language with an empty second line gets a
        // 27-point row, and everything below moves up.
        const double h = CallbackWizardTextView::heightFor(line2);
        auto row = CallbackWizardTextView::initWithFrameLines({0, y, W, h}, line1, line2);
        // The first row keeps the normal hint colour; in the other two the first line is
        // highlighted and the second is not.
        if (i > 0)
            row->line1Label()->setTextColor(
                styleColor("voip_callback_wizard_hint_highlight_color", platform::Color::fromRGB(0xFFC107)));
        host->addSubview(row);
        hintRows_.push_back(row);
        // The gap after the last row is the one above the button. On a 360 by 640 screen with
        // two-line rows they start at 352, 426 and 500, and the button at 500 + 44 + 40 = 584,
        // ending at 634.
        y += h + (i < 2 ? (tall ? 30 : 10) : (taller ? 40 : tall ? 30 : 20));
    }

    okButton_ = std::make_shared<platform::Button>(platform::Rect{(W - 300) / 2, y, 300, 50});
    okButton_->setTitle(platform::L("voip_callback_wizard_ok"), platform::ControlState::Normal);
    okButton_->setTitleColor(styleColor("voip_callback_wizard_ok_color", platform::Color::fromRGB(0x0288D1)),
                             platform::ControlState::Normal);
    okButton_->titleLabel()->setFont(platform::Font::systemFont(16));
    okButton_->setBackgroundImage(styleImage("voip_callback_wizard_normal_bg_image"), platform::ControlState::Normal);
    okButton_->setBackgroundImage(styleImage("voip_callback_wizard_highlight_bg_image"),
                                  platform::ControlState::Highlighted);
    // The page owns the button and the button owns its action, so a strong pointer here would form
    // a cycle and the page would not be freed.
    std::weak_ptr<CallbackWizardViewController> weak =
        std::static_pointer_cast<CallbackWizardViewController>(shared_from_this());
    okButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->buttonClick();
        },
        platform::ControlEvents::TouchUpInside);
    host->addSubview(okButton_);
}

void CallbackWizardViewController::buttonClick() {
    auto navigation = AppContext::get().navigationController();
    if (!navigation) return;
    // Removing the page from the stack may drop its last owner while this method is still running.
    auto keep = std::static_pointer_cast<CallbackWizardViewController>(shared_from_this());
    // The push comes first so that the wizard is removed from beneath the calling screen. Going
    // back then leads to the page that was there before the wizard.
    navigation->pushViewController(CallViewController::instanceWithNumberAndCallMode(number_, VOIPCall::kModeCallBack),
                                   true);
    navigation->removeViewController(keep);
}
