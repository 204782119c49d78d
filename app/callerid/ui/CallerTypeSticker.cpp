/*
 * Builds the sticker's view tree in one factory call: the picture lies at the back, the text over
 * it, and the dot hangs from the text label, so hiding the label hides the dot too. The
 * constructor alone leaves all three views null, so owners need initWithFrame before they set
 * anything.
 */
#include "app/callerid/ui/CallerTypeSticker.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {
platform::Font helveticaLight(double size) {
    return platform::Font::fontWithName("Helvetica-Light", size).value_or(platform::Font::systemFont(size));
}
}  // namespace

std::shared_ptr<CallerTypeSticker> CallerTypeSticker::initWithFrame(const platform::Rect& frame) {
    auto sticker = std::make_shared<CallerTypeSticker>(frame);
    const double w = frame.size.width, h = frame.size.height;
    sticker->typeImageView_ = std::make_shared<platform::ImageView>(platform::Rect{0, 0, w, h});
    sticker->typeImageView_->setContentMode(platform::ContentMode::ScaleAspectFill);
    sticker->addSubview(sticker->typeImageView_);

    sticker->typeLabel_ = std::make_shared<platform::Label>(platform::Rect{0, 0, w, h});
    sticker->typeLabel_->setBackgroundColor(platform::Color::clearColor());
    // Read once: a later skin change recolours it only through its owner.
    sticker->typeLabel_->setTextColor(
        ZVDialerResourceManager::sharedManager().getUIColorFromNumberString("defaultText_color"));
    sticker->typeLabel_->setFont(helveticaLight(13));
    sticker->typeLabel_->setTextAlignment(platform::TextAlignment::Center);
    // The dot starts left of the label's edge and would be cut off if the label clipped.
    sticker->typeLabel_->setClipsToBounds(false);
    sticker->addSubview(sticker->typeLabel_);

    // Spans x from -6 to 2, so its last two points overlap the label.
    sticker->dotLabel_ = std::make_shared<platform::Label>(platform::Rect{-6, 0, 8, h});
    sticker->dotLabel_->setText("\u00B7");
    sticker->dotLabel_->setHidden(true);
    sticker->dotLabel_->setBackgroundColor(platform::Color::clearColor());
    sticker->dotLabel_->setFont(helveticaLight(24));
    sticker->typeLabel_->addSubview(sticker->dotLabel_);
    return sticker;
}
