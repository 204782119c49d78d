/*
 * Shows one toast as a strip and reports each stage of its life under the toast's id. The factory
 * reports it shown and builds the subviews; a tap or the close button leads to cleanPelhamToolBar,
 * which asks the delegate to drop the strip; the destructor reports closed unless it was cleaned.
 * A toast with actionConfirm differs: a tap leaves the strip up until the block registered with
 * PelhamManager is run. Reports are skipped when there is no presentation system instance.
 */
#include "app/presentation/ui/PelhamToolBarView.h"

#include <cmath>

#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentToast.h"
#include "app/presentation/PresentationSystem.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::Rect;

PelhamToolBarView::PelhamToolBarView(const Rect& frame) : View(frame) {}

std::shared_ptr<PelhamToolBarView> PelhamToolBarView::initWithFrameAndToolbarToastAndDelegate(
    const Rect& frame, const PresentToast& toast, std::weak_ptr<PelhamToolBarViewDelegate> delegate) {
    auto bar = std::make_shared<PelhamToolBarView>(frame);
    // The id and the delegate must be set before build, which uses both for the confirm block and
    // the id for the picture lookup.
    bar->toastId_ = toast.toastId;
    bar->delegate_ = std::move(delegate);
    if (auto ps = PelhamManager::sharedPSInstance()) ps->shown(bar->toastId_);
    bar->setBackgroundColor(platform::Color::grayColor());
    bar->build(toast);
    return bar;
}

void PelhamToolBarView::build(const PresentToast& toast) {
    allowClean_ = toast.allowClean;
    tag_ = toast.tag;
    display_ = toast.display;
    summaryText_ = toast.summary;
    actionConfirm_ = toast.actionConfirm;
    const double w = bounds().size.width;
    const double h = bounds().size.height;

    // The test is for presence, so an empty actionConfirm counts too. The block captures the
    // delegate weakly and not the strip, so the manager's copy keeps neither alive.
    if (actionConfirm_) {
        std::weak_ptr<PelhamToolBarViewDelegate> weak = delegate_;
        PelhamManager::sharedInstance()->setActionConformBlock(toastId_, [weak] {
            if (auto d = weak.lock()) d->closePelhamToolBar();
        });
    }

    background_ = std::make_shared<platform::ImageView>(Rect(0, 0, w, h));
    std::optional<std::string> picture;
    if (auto ps = PelhamManager::sharedPSInstance()) picture = ps->getPresentImagePath(toastId_);
    std::shared_ptr<platform::Image> image;
    if (picture)
        image = platform::Image::imageWithContentsOfFile(platform::Files::join(PelhamManager::storagePath(), *picture));
    if (image) {
        background_->setContentMode(platform::ContentMode::ScaleAspectFill);
        background_->setClipsToBounds(true);
    } else {
        image = ZVDialerResourceManager::getImage("pelham_toolbar_background@2x.png");
        if (image) {
            // The caps leave a single row to stretch: for a height of 51, top is 25 and bottom is
            // 51 - 25 - 1 = 25; for 50 they are 25 and 24. The side caps of 0 let the whole width
            // stretch.
            const double top = std::trunc(image->size().height / 2);
            image = image->resizableImageWithCapInsets({top, 0, image->size().height - top - 1, 0});
        }
        background_->setContentMode(platform::ContentMode::ScaleToFill);
    }
    background_->setImage(image);
    addSubview(background_);

    const bool twoLines = summaryText_ && !summaryText_->empty();
    // With a summary the title takes 10 to 30 and the summary 30 to 45. Alone, the title is 30
    // high and centred: in a strip 50 high it starts at (50 - 30) / 2 = 10.
    title_ = std::make_shared<platform::Label>(twoLines ? Rect(0, 10, w, 20) : Rect(0, (h - 30) / 2, w, 30));
    title_->setText(display_.value_or(""));
    title_->setBackgroundColor(platform::Color::clearColor());
    title_->setTextColor(platform::Color::blackColor());
    title_->setTextAlignment(platform::TextAlignment::Center);
    title_->setFont(platform::Font::systemFont(twoLines ? 18 : 20));
    addSubview(title_);

    if (twoLines) {
        summary_ = std::make_shared<platform::Label>(Rect(0, 30, w, 15));
        summary_->setText(*summaryText_);
        summary_->setBackgroundColor(platform::Color::clearColor());
        summary_->setTextColor(platform::Color::blackColor());
        summary_->setTextAlignment(platform::TextAlignment::Center);
        summary_->setFont(platform::Font::systemFont(12));
        addSubview(summary_);
    }

    if (allowClean_) {
        // The button ends 10 from the right edge: in a strip of 320 by 50 it starts at x 270, y 5.
        closeButton_ = std::make_shared<platform::Button>(Rect(w - 50, (h - 40) / 2, 40, 40));
        closeButton_->setImage(ZVDialerResourceManager::getImage("in_app_message_cancel_icon_normal@2x.png"),
                               platform::ControlState::Normal);
        closeButton_->setImage(ZVDialerResourceManager::getImage("in_app_message_cancel_icon_pressed@2x.png"),
                               platform::ControlState::Highlighted);
        // The strip owns the button and the button owns this block, so a strong capture would be a
        // cycle and the destructor's report would never come.
        std::weak_ptr<PelhamToolBarView> weak = std::static_pointer_cast<PelhamToolBarView>(shared_from_this());
        closeButton_->addAction(
            [weak](platform::Control&, const platform::Event*) {
                if (auto self = weak.lock()) self->cleanPelhamToolBar();
            },
            platform::ControlEvents::TouchUpInside);
        addSubview(closeButton_);
    }
}

PelhamToolBarView::~PelhamToolBarView() {
    // The block is registered under the toast's id, so it is taken back here under the same
    // condition that set it in build.
    if (actionConfirm_) {
        // The manager may already be gone at the end of the process.
        if (auto manager = PelhamManager::sharedInstance()) manager->removeActionConformBlock(toastId_);
    }
    if (!isCleaned_)
        if (auto ps = PelhamManager::sharedPSInstance()) ps->closed(toastId_);
}

void PelhamToolBarView::cleanPelhamToolBar() {
    if (auto ps = PelhamManager::sharedPSInstance()) ps->cleaned(toastId_);
    // Must be set before the delegate is called: the host may release the strip there, and the
    // destructor would otherwise report closed as well as cleaned.
    isCleaned_ = true;
    if (auto d = delegate_.lock()) d->closePelhamToolBar();
}

void PelhamToolBarView::touchesMoved(const platform::TouchList&, const platform::Event&) { onTouchMove_ = true; }

void PelhamToolBarView::touchesEnded(const platform::TouchList&, const platform::Event&) {
    // A touch that moved is not a click. The flag is cleared here so that the next touch starts
    // fresh.
    if (onTouchMove_) {
        onTouchMove_ = false;
        return;
    }
    // Keeps the strip alive while the click's report may make the host drop it.
    auto self = shared_from_this();
    if (auto ps = PelhamManager::sharedPSInstance()) ps->clicked(toastId_);
    // With actionConfirm the click is reported but the strip stays, uncleaned, until the confirm
    // block closes it.
    if (!actionConfirm_) cleanPelhamToolBar();
}
