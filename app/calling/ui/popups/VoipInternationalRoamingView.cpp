/*
 * Builds a centred card that announces free calls while roaming, and handles its two exits. The
 * whole card is laid out in create, before the view is attached, by running a y position down the
 * board and sizing the board at the end. The close button merely removes the view. The main button
 * first returns the app to the dial tab and, if that works, switches on the free-call setting when
 * it is off.
 */
#include "app/calling/ui/popups/VoipInternationalRoamingView.h"

#include "app/calling/ui/popups/PopupLooks.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/Navigator.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ReviewExemptions.h"

namespace {

// Falls back to the system font at the same size when the named font cannot be loaded, so callers
// always get a usable font.
platform::Font font(const char* name, double size) {
    return platform::Font::fontWithName(name, size).value_or(platform::Font::systemFont(size));
}

}  // namespace

VoipInternationalRoamingView::VoipInternationalRoamingView(const platform::Rect& frame) : platform::View(frame) {}

// Construction alone leaves the view without a board or buttons; build adds them.
std::shared_ptr<VoipInternationalRoamingView> VoipInternationalRoamingView::create(const platform::Rect& frame) {
    auto view = std::make_shared<VoipInternationalRoamingView>(frame);
    view->build();
    return view;
}

void VoipInternationalRoamingView::build() {
    // Nearly every length on the card is multiplied by k. A 320-point screen gives a 280-point
    // card, a 375-point one gives 308.
    const double k = screenWidth() > 330 ? 1.1 : 1.0;
    const double B = 280 * k;
    setBackgroundColor(platform::Color::rgba(0, 0, 0, 0.3));
    // The height stays 0 for now because it depends on the picture; the last line of build sets
    // the real frame.
    board_ = std::make_shared<platform::View>(platform::Rect{0, 0, B, 0});
    board_->setBackgroundColor(platform::Color::whiteColor());
    board_->setCornerRadius(3);
    board_->setClipsToBounds(true);
    addSubview(board_);

    close_ = std::make_shared<platform::Button>(platform::Rect{B - 45 * k, 0, 45 * k, 45 * k});
    // The letter is a glyph position in the icon font. If that font is not available, the fallback
    // draws a plain F.
    close_->setTitle(std::string("F"), platform::ControlState::Normal);
    close_->titleLabel()->setFont(font("iPhoneIcon3", 16 * k));
    close_->setTitleColor(popups::skinColor("zv_color_black_transparency_500"), platform::ControlState::Normal);
    close_->setBackgroundImage(FunctionUtility::imageWithColor(popups::skinColor("zv_color_black_transparency_100")),
                               platform::ControlState::Highlighted);
    close_->addAction([this](platform::Control&, const platform::Event*) { removeView(); },
                      platform::ControlEvents::TouchUpInside);
    board_->addSubview(close_);

    auto title = std::make_shared<platform::Label>(platform::Rect{0, 30 * k, B, 18 * k});
    title->setText("国际漫游电话免费啦");
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setFont(platform::Font::boldSystemFont(17 * k));
    title->setTextColor(popups::skinColor("zv_color_grey_800"));
    board_->addSubview(title);

    const auto grey = popups::skinColor("zv_color_grey_600");
    // The dot is a child of the label placed 15 * k to its left, which puts it 20 * k from the
    // card's edge, in line with the picture and the button. The label must not clip its children
    // or the dot would be cut off.
    auto bulleted = [&](double y, double height, int lines, const std::string& text) {
        auto label = std::make_shared<platform::Label>(platform::Rect{35 * k, y, B - 55 * k, height});
        label->setText(text);
        label->setNumberOfLines(lines);
        label->setFont(font("Helvetica-Light", 15 * k));
        label->setTextColor(grey);
        auto dot = std::make_shared<platform::Label>(platform::Rect{-15 * k, -7 * k, 30 * k, 30 * k});
        dot->setText("·");
        dot->setFont(platform::Font::systemFont(30 * k));
        dot->setTextColor(grey);
        dot->setBackgroundColor(std::nullopt);
        label->addSubview(dot);
        platform::ReviewExemptions::exempt(dot, platform::kReviewBounds | platform::kReviewCovered,
                                           "the design hangs the 30-point bullet 15 points left of its line");
        board_->addSubview(label);
        return label;
    };
    // The first line starts below the top margin, the title and a gap: 78 at k = 1. The second
    // then starts at 104 and the picture at 150.
    double y = 30 * k + 18 * k + 30 * k;
    bulleted(y, 16 * k, 1, "用Zuvi电话，免费拨打国内号码");
    y += 16 * k + 10 * k;
    bulleted(y, 36 * k, 2, "同行伙伴间用Zuvi免费电话，接听也免费");
    y += 36 * k + 10 * k;
    // A missing picture takes no space, so the button moves up. One that is found is fitted to the
    // card's width and keeps its proportions: at k = 1, a 480 by 200 image becomes 240 by 100. The
    // width test avoids dividing by zero.
    if (auto picture = ZVDialerResourceManager::getImage("voip_international_roaming_notification@2x.png")) {
        const auto size = picture->size();
        const double w = B - 40 * k;
        const double h = size.width > 0 ? w * size.height / size.width : 0;
        auto view = std::make_shared<platform::ImageView>(platform::Rect{20 * k, y, w, h});
        view->setImage(picture);
        board_->addSubview(view);
        y += h;
    }
    y += 30 * k;
    button_ = std::make_shared<platform::Button>(platform::Rect{20 * k, y, B - 40 * k, 46 * k});
    button_->setCornerRadius(4);
    button_->setClipsToBounds(true);
    button_->setTitle(popups::text("立即打一通试试"), platform::ControlState::Normal);
    button_->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
    button_->titleLabel()->setFont(font("Helvetica-Light", 17 * k));
    popups::setButtonImages(*button_, "voip_freeCall_button_bg_image", "voip_freeCall_button_bg_highlight_image",
                            "voip_freeCall_button_bg_disable_image");
    button_->addAction([this](platform::Control&, const platform::Event*) { onButtonPressed(); },
                       platform::ControlEvents::TouchUpInside);
    board_->addSubview(button_);
    const double height = y + 46 * k + 20 * k;
    // Centring uses the screen size, so the view is expected to cover the screen. Without a
    // picture at k = 1 the button is at 180 and the height is 246; on a 320 by 480 screen the card
    // lands at (20, 117).
    board_->setFrame({(screenWidth() - B) / 2, (screenHeight() - height) / 2, B, height});
}

// Popping controllers or switching tabs may release the view, so a local reference holds it until
// the end. With no navigation controller the press just closes the card.
void VoipInternationalRoamingView::onButtonPressed() {
    auto keep = shared_from_this();
    auto navigation = AppContext::get().navigationController();
    if (navigation) {
        navigation->popToRootViewController(true);
        const bool rootTabs = Navigator::updateFirst(route::Root{route::Root::kDialTab, true});
        // The setting is written only after updateFirst reports success and only when it is off,
        // so a failed switch leaves it unchanged and an enabled one is not written again.
        if (rootTabs && !UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn))
            AppSettingsModel::appSettings()->setSettingValueForKey(platform::Value(true),
                                                                   UserDefaultsCatalogue::kIsVoipOn.name);
    }
    removeFromSuperview();
}

// The close button's action runs this from inside the view. Without the local reference, removal
// could destroy the view and the button while that action is still running.
void VoipInternationalRoamingView::removeView() {
    auto keep = shared_from_this();
    removeFromSuperview();
}
