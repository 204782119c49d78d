/*
 * Lays out a label and an image view inside a button. Both are created in the constructor but join
 * the view tree later through attachParts, called on a superview change and on each reset. Frames
 * are worked out from the bounds at the time of the reset.
 */
#include "app/uikit/controls/ZVLabelUIButton.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

ZVLabelUIButton::ZVLabelUIButton(const platform::Rect& frame) : ZVUIButton(frame) {
    double w = frame.size.width, h = frame.size.height;
    setBackgroundColor(platform::Color::clearColor());
    iconString_ = std::make_shared<platform::Label>(platform::Rect{0, 0, w, h});
    iconString_->setBackgroundColor(platform::Color::clearColor());
    iconString_->setFont(platform::Font::systemFont(16));
    iconString_->setTextAlignment(platform::TextAlignment::Center);
    iconImageView_ = std::make_shared<platform::ImageView>(platform::Rect{0, 0, w, h});
}

// Subviews join once the button is owned by a shared_ptr, as the platform button's do.
void ZVLabelUIButton::attachParts() {
    // During construction no shared_ptr owns the button yet; returning without setting attached_
    // lets a later call try again.
    if (attached_ || weak_from_this().expired()) return;
    attached_ = true;
    addSubview(iconString_);
    addSubview(iconImageView_);
}

void ZVLabelUIButton::didMoveToSuperview() {
    ZVUIButton::didMoveToSuperview();
    attachParts();
}

void ZVLabelUIButton::resetButtonWithTitileWithModel(const std::shared_ptr<platform::Image>& image,
                                                     const std::string& title, int model) {
    attachParts();
    double w = bounds().size.width, h = bounds().size.height;
    // For models other than 0 and 4 only the picture and the text change, and the frames stay.
    iconImageView_->setImage(image);
    iconString_->setText(title);
    // The picture is centred vertically by its height.
    if (model == 4) {
        // customImageSize_ has to be set before this call. A 24 by 20 picture in a button 100 wide
        // and 40 high sits at y = 10 and leaves the text 76 points from x = 24.
        platform::Size s = customImageSize_;
        iconImageView_->setFrame({0, (h - s.height) / 2, s.width, s.height});
        if (image)
            iconString_->setFrame({s.width, 0, w - s.width, h});
        else
            iconString_->setFrame({0, 0, w, h});
    } else if (model == 0) {
        platform::Size s = image ? image->size() : platform::Size{};
        iconImageView_->setImage(nullptr);
        iconImageView_->setFrame({0, (h - s.height) / 2, s.width, s.height});
        iconString_->setFrame({0, 0, w, h});
    }
}

void ZVLabelUIButton::resetIconString(const std::string& text) { iconString_->setText(text); }
