/*
 * Shows a capture session's newest frame as an image view. make() ties a view to a session by
 * registering a frame observer, and each notice makes refresh() pull the current frame and convert
 * it to an image.
 */
#include "platform/media/picker/CaptureVideoPreviewView.h"

#include "platform/media/Camera.h"
#include "platform/ui/ReviewExemptions.h"

namespace platform {

CaptureVideoPreviewView::CaptureVideoPreviewView(const Rect& frame) : ImageView(frame) {
    setContentMode(ContentMode::ScaleAspectFill);
    setClipsToBounds(true);
    setBackgroundColor(Color::blackColor());
}

std::shared_ptr<CaptureVideoPreviewView> CaptureVideoPreviewView::make(const std::shared_ptr<CaptureSession>& session,
                                                                       const Rect& frame) {
    auto view = std::make_shared<CaptureVideoPreviewView>(frame);
    ReviewExemptions::exempt(view, kReviewBounds, "the camera's picture fills the preview, cropping its sides");
    view->session_ = session;
    if (session) {
        // A strong pointer here would let the session's observer keep the view alive. The session
        // holds one observer, so a second preview on it takes over the updates.
        std::weak_ptr<CaptureVideoPreviewView> weak = view;
        session->setFrameObserver([weak] {
            if (auto v = weak.lock()) v->refresh();
        });
    }
    // Shows a frame that arrived before the observer was set.
    view->refresh();
    return view;
}

void CaptureVideoPreviewView::refresh() {
    auto session = session_.lock();
    auto frame = session ? session->currentFrame() : nullptr;
    if (!frame || frame->width <= 0 || frame->height <= 0) {
        setImage(nullptr);
        return;
    }
    setImage(Image::fromPixels(frame->argb, frame->width, frame->height));
}

}  // namespace platform
