/*
 * Lays out a fixed-size dialog over a translucent cover and removes the whole view when its button
 * is tapped. view and initWithFrame both lead to build, which reads texts, colours and images from
 * the localisation and the current skin; the button's action leads to dismissSelf.
 */
#include "app/presentation/ui/ZuviPutToBottomReminderView.h"

#include "app/uikit/controls/ZVItemButton.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

using platform::Rect;

namespace {
std::string reminderText(const std::string& key) { return platform::Localization::localizedString(key, ""); }
}  // namespace

std::shared_ptr<ZuviPutToBottomReminderView> ZuviPutToBottomReminderView::view() {
    return initWithFrame(platform::Screen::mainScreen().bounds());
}

std::shared_ptr<ZuviPutToBottomReminderView> ZuviPutToBottomReminderView::initWithFrame(const Rect& frame) {
    // The view must be owned by a shared_ptr before build runs, because build calls
    // shared_from_this for the button's action. A view made through the constructor alone has no
    // content.
    auto reminder = std::make_shared<ZuviPutToBottomReminderView>(frame);
    reminder->build();
    return reminder;
}

ZuviPutToBottomReminderView::ZuviPutToBottomReminderView(const Rect& frame) : View(frame) {}

// The members are released after this body, so the dialog and its button still exist while
// SkinHandler is given the view.
ZuviPutToBottomReminderView::~ZuviPutToBottomReminderView() { SkinHandler::removeRecursively(this); }

void ZuviPutToBottomReminderView::build() {
    auto& skin = ZVDialerResourceManager::sharedManager();
    const double w = bounds().size.width, h = bounds().size.height;
    const auto text = skin.getUIColorFromNumberString(std::string("defaultCellMainText_color"));
    // The translucency is in the colour and not in the view's alpha, which would make the dialog
    // see-through as well.
    setBackgroundColor(platform::Color::rgba(0, 0, 0, 0.7));

    // Centred, then raised by 20: on a 320 by 568 screen the dialog starts at x 20, y (568 - 310)
    // / 2 - 20 = 109. Its bands are title 0 to 45, picture 55 to 225, text 230 to 260 and button
    // 265 to 310, so changing one height means moving those below it and the 310 here.
    dialog_ = std::make_shared<platform::View>(Rect((w - 280) / 2, (h - 310) / 2 - 20, 280, 310));
    dialog_->setBackgroundColor(skin.getUIColorFromNumberString(std::string("popup_bg_color")));
    addSubview(dialog_);

    auto titleBg = std::make_shared<platform::ImageView>(Rect(0, 0, 280, 45));
    titleBg->setImage(skin.getImageByName("common_popup_dialog_title_bg@2x.png"));
    titleBg->setBackgroundColor(platform::Color::clearColor());
    dialog_->addSubview(titleBg);

    // The inset of 10 is taken off the width too, so the label ends at the dialog's right edge,
    // 280.
    auto title = std::make_shared<platform::Label>(Rect(10, 0, 270, 45));
    title->setText(reminderText("Zuvi tips"));
    title->setFont(platform::Font::systemFont(20));
    title->setTextColor(text);
    title->setTextAlignment(platform::TextAlignment::Left);
    title->setBackgroundColor(platform::Color::clearColor());
    dialog_->addSubview(title);

    auto picture = std::make_shared<platform::ImageView>(Rect(10, 55, 260, 170));
    picture->setImage(skin.getImageByName("put_zuvi_to_bottom_reminder@2x.png"));
    dialog_->addSubview(picture);

    auto line = std::make_shared<platform::Label>(Rect(0, 230, 280, 30));
    line->setText(reminderText("Move icon to quick launch tip"));
    line->setTextColor(text);
    line->setBackgroundColor(platform::Color::clearColor());
    line->setFont(platform::Font::systemFont(15));
    line->setTextAlignment(platform::TextAlignment::Center);
    dialog_->addSubview(line);

    okButton_ = std::make_shared<ZVItemButton>(Rect(0, 265, 280, 45));
    okButton_->setBackgroundImage(skin.getImageByName("common_popup_button_right_normal@2x.png"),
                                  platform::ControlState::Normal);
    okButton_->setBackgroundImage(skin.getImageByName("common_popup_button_ht@2x.png"),
                                  platform::ControlState::Highlighted);
    okButton_->setTitleColor(text, platform::ControlState::Normal);
    okButton_->setTitle(reminderText("OK"), platform::ControlState::Normal);
    // The view owns the button through okButton_, so the action holds the view weakly to avoid a
    // cycle that would keep a dismissed reminder alive.
    std::weak_ptr<ZuviPutToBottomReminderView> weak =
        std::static_pointer_cast<ZuviPutToBottomReminderView>(shared_from_this());
    okButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->dismissSelf();
        },
        platform::ControlEvents::TouchUpInside);
    dialog_->addSubview(okButton_);
}

void ZuviPutToBottomReminderView::dismissSelf() {
    // Removal may drop the superview's reference, possibly the last one; this keeps the view alive
    // until the method returns.
    auto keep = shared_from_this();
    removeFromSuperview();
}
