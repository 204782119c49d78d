/*
 * Keeps at most one marker image on a view, with imageView_ as both the image and the sign that it
 * is attached.
 */
#include "app/shell/settings/HighlightTip.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

HighlightTip::~HighlightTip() = default;

void HighlightTip::attachToViewAtPosition(platform::View& view, platform::Point position) {
    // The condition is asked only here; a later change does not remove an attached marker.
    if (imageView_ || !shouldShow()) return;
    auto image = ZVDialerResourceManager::sharedManager().getImageByName("gesture_tips_new@2x.png");
    // A missing image still attaches a view, of zero size, which blocks further attaching until
    // detach().
    const platform::Size size = image ? image->size() : platform::Size{0, 0};
    imageView_ = std::make_shared<platform::ImageView>(platform::Rect{position.x, position.y, size.width, size.height});
    imageView_->setImage(image);
    view.addSubview(imageView_);
}

void HighlightTip::detach() {
    if (!imageView_) return;
    imageView_->removeFromSuperview();
    imageView_.reset();
}
