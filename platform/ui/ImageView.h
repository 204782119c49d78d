/*
 * Keeps a normal and a highlighted image with a flag. Which of them appears is decided at drawing
 * time, so setImage and setHighlighted just store their value and ask for a redraw.
 */
#pragma once
// Shows an image placed by the content mode.
#include <memory>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform {

class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const Rect& frame);
    explicit ImageView(std::shared_ptr<Image> image);
    std::string className() const override { return "ImageView"; }
    std::string describeContent() const override;

    std::shared_ptr<Image> image() const { return image_; }
    void setImage(std::shared_ptr<Image> image) {
        image_ = std::move(image);
        setNeedsDisplay();
    }
    std::shared_ptr<Image> highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<Image> image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) {
        highlighted_ = h;
        setNeedsDisplay();
    }

    void drawRect(const Rect& rect) override;
    Size sizeThatFits(Size size) const override;

private:
    std::shared_ptr<Image> shown() const;
    // Either may be null; with nothing to show, drawRect draws nothing and sizeThatFits gives a
    // default Size.
    std::shared_ptr<Image> image_, highlightedImage_;
    bool highlighted_ = false;
};

}  // namespace platform
