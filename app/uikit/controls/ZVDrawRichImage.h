#pragma once
// A picture run of a rich label, drawn at its own size at the rectangle's origin.
#include <memory>

#include "app/uikit/controls/ZVDrawRichDelegate.h"

namespace platform {
class Image;
}

class ZVDrawRichImage : public ZVDrawRichDefault {
public:
    explicit ZVDrawRichImage(std::shared_ptr<platform::Image> image) : image_(std::move(image)) {}
    static std::shared_ptr<ZVDrawRichImage> initWithImage(std::shared_ptr<platform::Image> image) {
        return std::make_shared<ZVDrawRichImage>(std::move(image));
    }
    platform::Size drawElementRect(const platform::Rect& rect) override;
    double minWidthOfContent() const override;
    const std::shared_ptr<platform::Image>& image() const { return image_; }

private:
    std::shared_ptr<platform::Image> image_;
};
