#pragma once
// A view that paints one picture stretched over its whole frame: a picture given directly,
// or one read from a style at every draw ("backgroundImage" wins over "backgroundColor"),
// so that it follows the current skin. A style with neither key keeps the last picture.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Image;
}

class ImageViewUtility : public platform::View {
public:
    explicit ImageViewUtility(const platform::Rect& frame);
    static std::shared_ptr<ImageViewUtility> initImageViewUtilityWithFrameWithImage(
        const platform::Rect& frame, std::shared_ptr<platform::Image> image);
    static std::shared_ptr<ImageViewUtility> initImageViewUtilityWithFrameWityStyle(const platform::Rect& frame,
                                                                                    const std::string& style);
    std::string className() const override { return "ImageViewUtility"; }

    const std::shared_ptr<platform::Image>& bg_img() const { return bgImg_; }
    void setBg_img(std::shared_ptr<platform::Image> image) {
        bgImg_ = std::move(image);
        setNeedsDisplay();
    }
    const std::optional<std::string>& _style() const { return style_; }
    void set_style(std::optional<std::string> style) {
        style_ = std::move(style);
        setNeedsDisplay();
    }

    void drawRect(const platform::Rect& rect) override;

private:
    std::shared_ptr<platform::Image> bgImg_;
    std::optional<std::string> style_;
};
