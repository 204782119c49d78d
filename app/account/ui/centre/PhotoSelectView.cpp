/*
 * Shows a dimmed full-screen chooser with four avatars and saves the picked one online. The
 * selection has no field of its own: it is whichever label in marks_ is visible, set at build time
 * from the stored profile, changed by onClicked and read by okClicked. The save runs on the
 * feature executor's queue, and work on views returns to the main thread. After either result the
 * chooser removes itself, but only a success reaches the delegate.
 */
#include "app/account/ui/centre/PhotoSelectView.h"

#include "app/account/ui/centre/PCHeadViewDelegate.h"
#include "app/account/ui/centre/base/PersonalCenterUtility.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVButton.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"

namespace {

platform::Color chooserColor(const std::string& name) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(name);
}

}  // namespace

// The build is a separate step because it takes shared and weak pointers to the view, which work
// only once make_shared has given it an owner.
std::shared_ptr<PhotoSelectView> PhotoSelectView::init() {
    auto view = std::make_shared<PhotoSelectView>(platform::Rect{0, 0, screenWidth(), screenHeight()});
    view->build();
    return view;
}

void PhotoSelectView::build() {
    const double w = screenWidth(), h = screenHeight();
    setBackgroundColor(platform::Color(0, 0, 0, 0.7));
    // This is the full side of an avatar tile and must be set before the tiles are made, since
    // they read it. For a width of 360 it is 55; the panel is 320 wide and the gap 20, so tiles
    // start at 20, 95, 170 and 245 and the last ends 20 before the edge.
    photoRadius_ = (w - w * 140 / 360) / 4;
    const double d = photoRadius_;
    const double panelWidth = w - 40;
    const double gap = (panelWidth - 4 * d) / 5;
    const double rowY = 64;
    const double buttonsY = rowY + d + 28;
    const double panelHeight = buttonsY + 40 + 20;

    auto panel = std::make_shared<platform::View>(platform::Rect{20, (h - panelHeight) / 2, panelWidth, panelHeight});
    panel->setBackgroundColor(chooserColor("personal_center_photo_choose_bg_color"));
    panel->setCornerRadius(6);
    panel->setClipsToBounds(true);
    addSubview(panel);

    auto title = std::make_shared<platform::Label>(platform::Rect{0, 20, panelWidth, 24});
    title->setText("设置头像");
    title->setFont(platform::Font::fontWithName("Helvetica-Bold", 18).value_or(platform::Font::boldSystemFont(18)));
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setTextColor(chooserColor("personal_center_photo_choose_title_color"));
    title->setBackgroundColor(platform::Color::clearColor());
    panel->addSubview(title);

    for (int i = 0; i < 4; ++i)
        panel->addSubview(getPhotoChooseViewWithFrameWithIndex({gap + i * (d + gap), rowY, d, d}, i));

    // Two equal buttons with three margins of 16: on a 320-point panel each is 136 wide, at 16 and
    // 168.
    const double bw = (panelWidth - 3 * 16) / 2;
    // The buttons are held by this view, so their handlers capture it weakly; a strong capture
    // would keep both alive forever.
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    auto wire = [&](platform::Control& button, void (PhotoSelectView::*op)()) {
        button.addTarget(
            shared_from_this(),
            [weak, op](platform::Control&, const platform::Event*) {
                if (auto self = std::static_pointer_cast<PhotoSelectView>(weak.lock())) ((*self).*op)();
            },
            platform::ControlEvents::TouchUpInside);
    };
    cancelButton_ = ZVButton::initWithFrame({16, buttonsY, bw, 40}, 0, "取消");
    wire(*cancelButton_, &PhotoSelectView::cancelClicked);
    panel->addSubview(cancelButton_);
    okButton_ = ZVButton::initWithFrame({32 + bw, buttonsY, bw, 40}, 1, "确定");
    wire(*okButton_, &PhotoSelectView::okClicked);
    panel->addSubview(okButton_);
}

// Stacks picture, button and mark in one container. The index picks the picture, becomes the
// button's tag and must equal the mark's position in marks_.
std::shared_ptr<platform::View> PhotoSelectView::getPhotoChooseViewWithFrameWithIndex(const platform::Rect& frame,
                                                                                      int index) {
    const double cw = frame.size.width, ch = frame.size.height;
    auto container = std::make_shared<platform::View>(frame);
    container->setBackgroundColor(platform::Color::clearColor());

    auto picture = std::make_shared<platform::ImageView>(platform::Rect{0, 0, cw, ch});
    picture->setImage(
        PersonalCenterUtility::getHeadViewPhotoWithName(PersonalCenterUtility::getHeadViewPhotoNameFromIndex(index)));
    picture->setCornerRadius(photoRadius_);
    picture->setClipsToBounds(true);
    container->addSubview(picture);

    auto button = std::make_shared<platform::Button>(platform::Rect{0, 0, cw, ch});
    // The button covers the picture, so its low alpha makes the black highlight a slight darkening
    // instead of hiding the avatar.
    button->setAlpha(0.1);
    button->setBackgroundColor(platform::Color::clearColor());
    button->setBackgroundImage(FunctionUtility::imageWithColor(chooserColor("zv_color_black")),
                               platform::ControlState::Highlighted);
    button->setCornerRadius(photoRadius_);
    button->setClipsToBounds(true);
    button->setTag(index);
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    button->addTarget(
        shared_from_this(),
        [weak](platform::Control& sender, const platform::Event*) {
            if (auto self = std::static_pointer_cast<PhotoSelectView>(weak.lock())) self->onClicked(sender);
        },
        platform::ControlEvents::TouchUpInside);
    container->addSubview(button);
    // Buttons are stored by index and may come in any order, but marks_ is only appended to, so
    // build has to create the tiles from 0 upwards.
    if (photoButtons_.size() <= static_cast<size_t>(index)) photoButtons_.resize(static_cast<size_t>(index) + 1);
    photoButtons_[static_cast<size_t>(index)] = button;

    // On a 55-point tile the mark spans 33 to 59 across, 4 points past the right edge; the
    // container does not clip, so it shows whole.
    auto mark = std::make_shared<platform::Label>(platform::Rect{cw - 22, ch - 26, 26, 26});
    mark->setCornerRadius(13);
    mark->setClipsToBounds(true);
    // The icon font draws this letter as the tick; the system font fallback would show a plain x.
    mark->setText("x");
    mark->setTextAlignment(platform::TextAlignment::Center);
    mark->setFont(platform::Font::fontWithName("iPhoneIcon2", 26).value_or(platform::Font::systemFont(26)));
    mark->setTextColor(chooserColor("zv_color_green_500"));
    // A white disc behind the tick keeps it readable on every avatar.
    mark->setBackgroundColor(chooserColor("zv_color_white"));
    platform::ReviewExemptions::exempt(mark,
                                       platform::kReviewOverlay | platform::kReviewBounds | platform::kReviewContrast,
                                       "the design puts the 26-point selection mark on the avatar's lower right "
                                       "corner: a zv_color_green_500 tick on its own white disc");
    // The mark lies over the button, so it must let touches through for a tap on that corner to
    // select the avatar.
    mark->setUserInteractionEnabled(false);
    const int current = PersonalCenterUtility::getHeadViewPhotoIndex(
        UserDefaultsCatalogue::read(UserDefaultsCatalogue::kPersonProfileUrl));
    // If the stored profile matches none of the four, all marks stay hidden and nothing is
    // preselected.
    mark->setHidden(index != current);
    container->addSubview(mark);
    marks_.push_back(mark);
    return container;
}

// Showing one mark and hiding the others in the same pass keeps at most one selected; tapping the
// selected avatar again changes nothing.
void PhotoSelectView::onClicked(const platform::View& sender) {
    for (size_t i = 0; i < marks_.size(); ++i) marks_[i]->setHidden(static_cast<int>(i) != sender.tag());
}

void PhotoSelectView::cancelClicked() { removeFromSuperview(); }

void PhotoSelectView::okClicked() {
    int index = -1;
    for (size_t i = 0; i < marks_.size(); ++i)
        if (!marks_[i]->isHidden()) {
            index = static_cast<int>(i);
            break;
        }
    // Nothing is selected yet, so the chooser stays open and no request is sent.
    if (index < 0) return;
    const std::string avatarId = PersonalCenterUtility::getHeadViewPhotoNameFromIndex(index);
    okButton_->setFirstLineText("正在设置");
    // Blocks a second tap from queueing another save; the button is not enabled again because the
    // chooser closes after either result.
    okButton_->setEnabled(false);
    // A strong reference on purpose: it keeps the chooser alive until the result is handled, even
    // if it was cancelled and left the screen meanwhile.
    auto self = std::static_pointer_cast<PhotoSelectView>(shared_from_this());
    // The gender follows from the tile's position: 0 for tiles 0 and 2, 1 for tiles 1 and 3.
    const int gender = index % 2;
    CalderFeatureExecutor::getQueue()->async([self, avatarId, gender] {
        if (CalderFeatureExecutor::setPersonProfile(avatarId, 0, gender)) {
            // The defaults are written only after the request succeeded and before the delegate is
            // told, so photoSelected can already read the new avatar.
            UserDefaultsCatalogue::write(UserDefaultsCatalogue::kPersonProfileUrl, avatarId);
            UserDefaultsCatalogue::write(UserDefaultsCatalogue::kPersonProfileType, 0);
            UserDefaultsCatalogue::write(UserDefaultsCatalogue::kPersonProfileGender, gender);
            platform::runOnMain([self] {
                if (auto d = self->delegate()) d->photoSelected();
                self->removeFromSuperview();
            });
        } else {
            // On failure the stored profile stays as it was; the alert has no delegate and so does
            // not depend on the chooser, which closes right after.
            platform::runOnMain([self] {
                auto alert = std::make_shared<platform::AlertView>(kFailureTitle, "",
                                                                   std::weak_ptr<platform::AlertViewDelegate>(),
                                                                   platform::L("OK"), std::vector<std::string>{});
                alert->show();
                self->removeFromSuperview();
            });
        }
    });
}
