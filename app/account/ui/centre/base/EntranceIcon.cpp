/*
 * Builds the header entry from three layers in one frame, a font glyph, a frame animation and a
 * clear button, plus a small dot, and decides which of them is visible. The refresh method first
 * returns to the plain glyph, then lets the market animation win over the dot, and stops early
 * while the hints flag is off. Touches reach the icon through the button's targets, which change
 * the glyph colour and, on a release inside, clear the flag, post the notification and call the
 * delegate. That notification is what brings the other icons back to plain, since each one
 * observes it from initWithFrame until its destructor.
 */
#include "app/account/ui/centre/base/EntranceIcon.h"

#include "app/account/ui/centre/base/FrameAnimationView.h"
#include "app/account/ui/centre/base/PersonalCenterUtility.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentationSystem.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"

namespace {

constexpr const UserDefaultsKeyBool& kShouldMenuPointShow = UserDefaultsCatalogue::kShouldMenuPointShow;
constexpr const char* kGuidePoint = "personal_center";

// The name is looked up on each call and nothing is cached here, so calling setGlyphColor again is
// enough to pick up a new skin.
platform::Color entranceColor(const std::string& name) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(name);
}

bool hintsOn() { return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kShouldMenuPointShow); }

}  // namespace

std::shared_ptr<EntranceIcon> EntranceIcon::initWithFrame(const platform::Rect& frame) {
    auto icon = std::make_shared<EntranceIcon>(frame);
    const double w = frame.size.width, h = frame.size.height;
    // Centred, then shifted half a point left: a 50 by 45 frame gives x = 12.5 - 0.5 = 12 and y =
    // 10.
    const platform::Rect glyph{(w - 25) / 2 - 0.5, (h - 25) / 2, 25, 25};

    icon->imageView_ = std::make_shared<platform::Label>(glyph);
    icon->imageView_->setText("j");
    icon->imageView_->setFont(platform::Font::fontWithName("iPhoneIcon2", 24).value_or(platform::Font::systemFont(24)));
    icon->imageView_->setTextAlignment(platform::TextAlignment::Center);
    icon->imageView_->setBackgroundColor(platform::Color::clearColor());
    icon->imageView_->setCornerRadius(12.5);
    icon->imageView_->setClipsToBounds(true);
    icon->setGlyphColor("header_btn_color");
    icon->addSubview(icon->imageView_);

    icon->marketImageView_ = std::make_shared<FrameAnimationView>(glyph);
    icon->marketImageView_->setBackgroundColor(platform::Color::clearColor());
    icon->marketImageView_->setHidden(true);
    icon->addSubview(icon->marketImageView_);

    icon->button_ = std::make_shared<platform::Button>(platform::Rect{0, 0, w, h});
    icon->button_->setBackgroundColor(platform::Color::clearColor());
    // The icon owns the button and the button keeps the handlers, so a strong pointer in them
    // would form a cycle and the icon would never be destroyed.
    std::weak_ptr<EntranceIcon> weak = icon;
    auto on = [&](void (EntranceIcon::*op)(), unsigned events) {
        icon->button_->addTarget(
            icon,
            [weak, op](platform::Control&, const platform::Event*) {
                if (auto self = weak.lock()) ((*self).*op)();
            },
            events);
    };
    // A cancelled touch is handled like a release outside: the normal colour returns and nothing
    // opens.
    on(&EntranceIcon::onClickDown, platform::ControlEvents::TouchDown);
    on(&EntranceIcon::onClickOutsideUp, platform::ControlEvents::TouchUpOutside | platform::ControlEvents::TouchCancel);
    on(&EntranceIcon::onClickInsideUp, platform::ControlEvents::TouchUpInside);
    icon->addSubview(icon->button_);

    icon->addGuideHint();
    platform::NotificationCenter::defaultCenter().addObserver<EntranceIcon>(
        icon, N_PERSONAL_CENTER, nullptr, [](EntranceIcon& self, const platform::Notification&) { self.refresh(); });
    // Every skin change re-colours the glyph.
    WithSkin::setSkinStyleWithHostForStyle(*icon, icon, std::string());
    return icon;
}

EntranceIcon::~EntranceIcon() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void EntranceIcon::addGuideHint() {
    // Measured from the right edge: a width of 50 puts the dot at x = 34 to 42. The radius of 4 is
    // half its side, which makes it round.
    const double w = frame().size.width;
    iconView_ = std::make_shared<platform::View>(platform::Rect{w - 16, 8, 8, 8});
    iconView_->setBackgroundColor(entranceColor("zv_color_red_500"));
    iconView_->setCornerRadius(4);
    iconView_->setClipsToBounds(true);
    iconView_->setHidden(true);
    platform::ReviewExemptions::exempt(
        iconView_, platform::kReviewOverlay,
        "the design puts the 8-point zv_color_red_500 dot at (W - 16, 8), on the glyph's corner");
    addSubview(iconView_);
}

void EntranceIcon::setGlyphColor(const char* style) {
    if (imageView_) imageView_->setTextColor(entranceColor(style));
}

// Everything is reset before any early return, so a hint from the previous call cannot stay
// visible once its cause is gone.
void EntranceIcon::refresh() {
    marketImageView_->stopAnimating();
    marketImageView_->setHidden(true);
    imageView_->setHidden(false);
    setGlyphColor("header_btn_color");
    if (iconView_) iconView_->setHidden(true);
    if (!hintsOn()) return;

    auto toast = PersonalCenterUtility::getPersonalMarketExtensionStaticToast();
    // No toast and a toast without a path both end as an empty string, which leaves the choice to
    // the guide point below.
    const std::string path = toast ? toast->getDownloadFilePathInner().value_or("") : "";
    if (!path.empty()) {
        auto folder = PersonalCenterUtility::installMarketPackage(path);
        auto frames = folder ? PersonalCenterUtility::getMarketOutterGifArray(*folder) : std::nullopt;
        const auto list = frames.value_or(PersonalCenterUtility::ImageList{});
        // Pictures and duration must both be set before startAnimating, which plays nothing
        // without them. The duration covers a whole pass: 2 frames give 0.12 s, so each still
        // shows for 0.06 s.
        marketImageView_->setAnimationImages(list);
        marketImageView_->setAnimationDuration(kFrameSeconds * static_cast<double>(list.size()));
        marketImageView_->setHidden(false);
        marketImageView_->startAnimating();
        imageView_->setHidden(true);
        if (iconView_) iconView_->setHidden(true);
        return;
    }
    auto presentation = PelhamManager::sharedPSInstance();
    if (presentation && presentation->getGuidePointType(kGuidePoint) >= 1) {
        if (iconView_) iconView_->setHidden(false);
        // Reported only on this branch, so a point covered by the market picture does not count as
        // shown.
        presentation->getGuidePointShown(kGuidePoint);
    }
}

void EntranceIcon::onClickDown() { setGlyphColor("header_btn_disabled_color"); }

void EntranceIcon::onClickOutsideUp() { setGlyphColor("header_btn_color"); }

void EntranceIcon::onClickInsideUp() {
    setGlyphColor("header_btn_color");
    // The delegate may go away while the notification refreshes the icons.
    auto delegate = delegate_.lock();
    if (auto presentation = PelhamManager::sharedPSInstance()) presentation->getGuidePointClicked(kGuidePoint);
    if (hintsOn()) {
        // The flag must be off before the post, because the observers' refresh reads it; the other
        // way round the dots would come back. Later taps find it off and skip the post, but still
        // reach the delegate.
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kShouldMenuPointShow, false);
        platform::NotificationCenter::defaultCenter().post(N_PERSONAL_CENTER);
    }
    if (delegate) delegate->onEntranceClick();
}

// The style argument is not needed, as the colour is looked up again by name.
bool EntranceIcon::selfSkinChange(const std::string&) {
    setGlyphColor("header_btn_color");
    return true;
}
