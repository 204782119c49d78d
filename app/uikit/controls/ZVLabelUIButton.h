#pragma once
// A button made of a label and an image view, laid out as text only (model 0) or as a
// picture of customImageSize followed by the text (model 4).
#include <memory>
#include <string>

#include "app/uikit/controls/ZVUIButton.h"

namespace platform {
class Image;
class ImageView;
class Label;
}  // namespace platform

class ZVLabelUIButton : public ZVUIButton {
public:
    explicit ZVLabelUIButton(const platform::Rect& frame);
    std::string className() const override { return "ZVLabelUIButton"; }

    void resetButtonWithTitileWithModel(const std::shared_ptr<platform::Image>& image, const std::string& title,
                                        int model);
    void resetIconString(const std::string& text);

    const std::shared_ptr<platform::Label>& iconString() const { return iconString_; }
    void setIconString(std::shared_ptr<platform::Label> label) { iconString_ = std::move(label); }
    const std::shared_ptr<platform::ImageView>& iconImageView() const { return iconImageView_; }
    void setIconImageView(std::shared_ptr<platform::ImageView> view) { iconImageView_ = std::move(view); }
    platform::Size customImageSize() const { return customImageSize_; }
    void setCustomImageSize(platform::Size size) { customImageSize_ = size; }

    void didMoveToSuperview() override;

private:
    void attachParts();
    std::shared_ptr<platform::Label> iconString_;
    std::shared_ptr<platform::ImageView> iconImageView_;
    platform::Size customImageSize_;
    bool attached_ = false;
};
