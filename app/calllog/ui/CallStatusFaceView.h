#pragma once
// The round face picture of the contact search-result row: the neutral default avatar until
// a host gives it a photo.
#include <memory>

#include "platform/ui/View.h"

namespace platform {
class Image;
class ImageView;
}  // namespace platform

class CallStatusFaceView : public platform::View {
public:
    explicit CallStatusFaceView(const platform::Rect& frame);
    std::string className() const override { return "CallStatusFaceView"; }
    static std::shared_ptr<CallStatusFaceView> initWithFrame(const platform::Rect& frame);

    // Nothing for a nil image or while the picture is hidden.
    void setFaceImage(const std::shared_ptr<platform::Image>& image);
    void setDefaultFaceImage();
    const std::shared_ptr<platform::ImageView>& face_image_view() const { return face_image_view_; }
    void setFace_image_view(std::shared_ptr<platform::ImageView> v) { face_image_view_ = std::move(v); }

private:
    std::shared_ptr<platform::ImageView> face_image_view_;
};
