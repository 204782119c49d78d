/*
 * Measures the title, adds the picture widths and lays the three views side by side from a common
 * starting point. The frames are computed once, when the view is made.
 */
#include "app/uikit/controls/FeatureTipsLabel.h"

#include <algorithm>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<FeatureTipsLabel> FeatureTipsLabel::initWithFrame(const platform::Rect& frame,
                                                                  const std::shared_ptr<platform::Image>& leftImage,
                                                                  const std::shared_ptr<platform::Image>& rightImage,
                                                                  const std::string& title, int alignment) {
    auto v = std::make_shared<FeatureTipsLabel>(frame);
    double w = frame.size.width, h = frame.size.height;
    auto font = platform::Font::systemFont(16);
    // A missing picture counts as 0 wide; its image view is still created, so the accessors return
    // a view in either case.
    double lw = leftImage ? leftImage->size().width : 0;
    double rw = rightImage ? rightImage->size().width : 0;
    // Font, line break mode and single line match the label's settings below, so the measured
    // width fits what is drawn.
    double tw =
        platform::TextMeasurer::shared().sizeOfText(title, font, w, platform::LineBreakMode::TruncatingHead, 1).width;
    tw = std::min(tw, w);
    double free = w - lw - tw - rw;
    // With a width of 300, pictures of 20 and a title of 100, 160 points are free: the row starts
    // at 0, 80 or 160 for alignment 0, 1 or 2. Other alignment values start at 0.
    double x = alignment == 1 ? free / 2 : alignment == 2 ? free : 0;
    v->left_ = std::make_shared<platform::ImageView>(platform::Rect{x, 0, lw, h});
    v->left_->setImage(leftImage);
    v->title_ = std::make_shared<platform::Label>(platform::Rect{x + lw, 0, tw, h});
    v->title_->setText(title);
    v->title_->setFont(font);
    v->title_->setTextColor(platform::Color::whiteColor());
    v->title_->setTextAlignment(platform::TextAlignment::Center);
    v->title_->setLineBreakMode(platform::LineBreakMode::TruncatingHead);
    v->title_->setBackgroundColor(platform::Color::clearColor());
    v->right_ = std::make_shared<platform::ImageView>(platform::Rect{x + lw + tw, 0, rw, h});
    v->right_->setImage(rightImage);
    v->addSubview(v->left_);
    v->addSubview(v->title_);
    v->addSubview(v->right_);
    return v;
}
