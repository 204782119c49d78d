/*
 * Builds the card for one online skin and keeps its button and progress bar in step with the
 * download state. initWithSkinInfo constructs the item and then runs build(), which makes the
 * child views and ends in the download state. From then on the owner drives the card through
 * setButtonStatus and the two progress setters. A press changes nothing here: it goes to the
 * delegate, which gets the item itself.
 */
#include "app/uikit/skinpage/RemoteSkinItemView.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/skin/ZVSkinInfo.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"

RemoteSkinItemView::RemoteSkinItemView(std::shared_ptr<ZVSkinInfo> skin)
    : View(platform::Rect{0, 0, 145, 145}), skinInfo_(std::move(skin)) {}

std::shared_ptr<RemoteSkinItemView> RemoteSkinItemView::initWithSkinInfo(std::shared_ptr<ZVSkinInfo> skin) {
    auto item = std::make_shared<RemoteSkinItemView>(std::move(skin));
    // Runs after make_shared because build() needs shared_from_this(), which has no owner to share
    // inside the constructor.
    item->build();
    return item;
}

void RemoteSkinItemView::build() {
    auto& rm = ZVDialerResourceManager::sharedManager();
    setBackgroundColor(platform::Color::clearColor());

    addSubview(std::make_shared<platform::ImageView>(rm.getImageByName("theme_dl_skin_bg@2x.png")));

    iconImageView_ = std::make_shared<platform::ImageView>(platform::Rect{5, 30, 135, 80});
    if (skinInfo_) iconImageView_->setImage(skinInfo_->skinIcon);
    addSubview(iconImageView_);

    textLabel_ = std::make_shared<platform::Label>(platform::Rect{5, -1, 135, 30});
    textLabel_->setBackgroundColor(platform::Color::clearColor());
    textLabel_->setText(skinInfo_ ? skinInfo_->name : std::string());
    textLabel_->setTextColor(rm.getUIColorFromNumberString(std::string("defaultTextBlack_color")));
    textLabel_->setFont(platform::Font::systemFont(16));
    addSubview(textLabel_);

    button_ = std::make_shared<platform::Button>(platform::Rect{5, 115, 135, 24});
    button_->titleLabel()->setFont(platform::Font::systemFont(14));
    // The item owns the button and the button owns the closure, so a strong pointer here would
    // keep the item from ever being freed.
    std::weak_ptr<RemoteSkinItemView> weak = std::static_pointer_cast<RemoteSkinItemView>(shared_from_this());
    button_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->buttonClicked();
        },
        platform::ControlEvents::TouchUpInside);
    addSubview(button_);

    // Lies over the lower part of the icon, which ends at y 110, and so takes no room of its own
    // while hidden.
    progressView_ = std::make_shared<platform::ProgressView>(platform::Rect{10, 100, 125, 4});
    progressView_->setTrackTintColor(rm.getUIColorFromNumberString(std::string("remoteSkinItemView_trackTint_color")));
    progressView_->setProgressTintColor(
        rm.getUIColorFromNumberString(std::string("remoteSkinItemView_progressTint_color")));
    progressView_->setProgress(0);
    progressView_->setHidden(true);
    addSubview(progressView_);

    buttonStatus_ = -1;
    // Must follow the creation of both button_ and progressView_, since it writes to each of them.
    // It gives the button its first title, colour and background.
    setButtonStatus(kDownload);
}

void RemoteSkinItemView::setButtonStatus(int status) {
    buttonStatus_ = status;
    const char* title = nullptr;
    const char* image = nullptr;
    switch (status) {
    case kDownload:
        title = "Download now";
        image = "theme_package_dl_download@2x.png";
        break;
    case kCancel:
        title = "Cancel";
        image = "theme_package_dl_cancel@2x.png";
        break;
    case kUse:
        title = "Use";
        image = "theme_package_use@2x.png";
        break;
    default: return;
    }
    // Reached only with title and image both set. The colour and picture are looked up at each
    // call, so they come from the resource manager's state at that moment.
    auto& rm = ZVDialerResourceManager::sharedManager();
    button_->setTitle(platform::L(title), platform::ControlState::Normal);
    button_->setTitleColor(rm.getUIColorFromNumberString(std::string("defaultText_color")),
                           platform::ControlState::Normal);
    button_->setBackgroundImage(rm.getImageByName(image), platform::ControlState::Normal);
    // Only visibility changes here. kCancel shows the bar and the other two states hide it, while
    // its progress value stays until one of the progress setters is called.
    progressView_->setHidden(status != kCancel);
}

void RemoteSkinItemView::setDownloadProgress(float progress) {
    // Kept apart from the bar, so downloadProgress() returns exactly the value passed in. Neither
    // progress setter shows the bar or touches the button status.
    downloadProgress_ = progress;
    progressView_->setProgress(progress, false);
}

void RemoteSkinItemView::setDownloadProgressAnimated(float progress) {
    downloadProgress_ = progress;
    progressView_->setProgress(progress, true);
}

void RemoteSkinItemView::buttonClicked() {
    // With no living delegate the press is simply dropped.
    if (auto d = delegate()) d->remoteSkinItemViewButtonDidClick(*this);
}
