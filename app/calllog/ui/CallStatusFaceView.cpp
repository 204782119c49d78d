/*
 * Shows one picture with rounded corners on a clear background. initWithFrame builds the picture
 * view with the default avatar in it; setFaceImage and setDefaultFaceImage then swap its image. A
 * view made by the constructor alone has no picture view until one is set.
 */
#include "app/calllog/ui/CallStatusFaceView.h"

#include "app/contacts/PersonDBA.h"
#include "platform/ui/ImageView.h"

CallStatusFaceView::CallStatusFaceView(const platform::Rect& frame) : platform::View(frame) {
    setBackgroundColor(platform::Color::clearColor());
}

std::shared_ptr<CallStatusFaceView> CallStatusFaceView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<CallStatusFaceView>(frame);
    const double w = frame.size.width, h = frame.size.height;
    view->face_image_view_ = std::make_shared<platform::ImageView>(PersonDBA::getDefaultColorImageWithoutPersonID());
    view->face_image_view_->setFrame({0, 0, w, h});
    view->face_image_view_->setClipsToBounds(true);
    view->face_image_view_->setCornerRadius(w / 2);
    view->addSubview(view->face_image_view_);
    return view;
}

void CallStatusFaceView::setFaceImage(const std::shared_ptr<platform::Image>& image) {
    // A photo refused here is not kept, so unhiding the picture later does not bring it up.
    if (!image || !face_image_view_ || face_image_view_->isHidden()) return;
    face_image_view_->setImage(image);
    setNeedsDisplay();
}

void CallStatusFaceView::setDefaultFaceImage() {
    if (face_image_view_) face_image_view_->setImage(PersonDBA::getDefaultColorImageWithoutPersonID());
    setNeedsDisplay();
}
