#pragma once
// A tips line framed by two pictures: left picture, title, right picture in one row as high
// as the view, placed left, centred or right (alignment 0, 1, 2) in the free width.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Image;
class ImageView;
class Label;
}  // namespace platform

class FeatureTipsLabel : public platform::View {
public:
    static std::shared_ptr<FeatureTipsLabel> initWithFrame(const platform::Rect& frame,
                                                           const std::shared_ptr<platform::Image>& leftImage,
                                                           const std::shared_ptr<platform::Image>& rightImage,
                                                           const std::string& title, int alignment);
    using View::View;
    std::string className() const override { return "FeatureTipsLabel"; }

    const std::shared_ptr<platform::ImageView>& leftView() const { return left_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return title_; }
    const std::shared_ptr<platform::ImageView>& rightView() const { return right_; }

private:
    std::shared_ptr<platform::ImageView> left_, right_;
    std::shared_ptr<platform::Label> title_;
};
