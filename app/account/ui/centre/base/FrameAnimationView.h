#pragma once
// An image view that plays a sequence of pictures, one after the other, endlessly: each
// picture shows for the duration divided by the number of pictures, on a timer of the
// main run loop. Main thread only.
#include <memory>
#include <vector>

#include "platform/ui/ImageView.h"

namespace platform {
class Timer;
}

class FrameAnimationView : public platform::ImageView {
public:
    using ImagePtr = std::shared_ptr<platform::Image>;

    using ImageView::ImageView;
    ~FrameAnimationView() override;
    std::string className() const override { return "FrameAnimationView"; }

    const std::vector<ImagePtr>& animationImages() const { return frames_; }
    // Stops a running animation; the view shows none of the pictures until it starts.
    void setAnimationImages(std::vector<ImagePtr> frames);
    // Seconds for one pass through every picture.
    double animationDuration() const { return duration_; }
    void setAnimationDuration(double seconds) { duration_ = seconds; }

    // Shows the first picture and moves on; nothing to play (no pictures, no duration)
    // leaves the view blank.
    void startAnimating();
    // Leaves the view blank.
    void stopAnimating();
    bool isAnimating() const { return timer_ != nullptr; }
    // The index of the picture shown, or -1.
    int currentFrame() const { return current_; }

private:
    void showFrame(int index);

    std::vector<ImagePtr> frames_;
    double duration_ = 0;
    int current_ = -1;
    std::shared_ptr<platform::Timer> timer_;
};
