#pragma once
// A new-feature marker drawn over a view: while its condition holds, attaching adds the
// skin's "new" image at a point of the view; detaching takes it away. Main thread.
#include <memory>

#include "platform/ui/Geometry.h"

namespace platform {
class ImageView;
class View;
}  // namespace platform

class HighlightTip {
public:
    virtual ~HighlightTip();

    // Adds the image at the point when the condition holds and no image is attached yet.
    void attachToViewAtPosition(platform::View& view, platform::Point position);
    // Removes the image from its view.
    void detach();

    // The attached image, or null.
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }

protected:
    virtual bool shouldShow() const = 0;

private:
    std::shared_ptr<platform::ImageView> imageView_;
};
