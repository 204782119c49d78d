#pragma once
// The camera picture of a capture session: the newest frame, aspect-filled into the view
// (what overflows is cut off). Black while there is no frame. Main thread only.
#include <memory>

#include "platform/ui/ImageView.h"

namespace platform {

class CaptureSession;

class CaptureVideoPreviewView : public ImageView {
public:
    static std::shared_ptr<CaptureVideoPreviewView> make(const std::shared_ptr<CaptureSession>& session,
                                                         const Rect& frame);
    explicit CaptureVideoPreviewView(const Rect& frame);
    std::string className() const override { return "CaptureVideoPreviewView"; }
    // Shows the session's current frame.
    void refresh();

private:
    std::weak_ptr<CaptureSession> session_;
};

}  // namespace platform
