#pragma once
// The service-account entry button of the dial page's and the local-services tab's
// headers: an icon with a red dot while any followed account has unread messages (read
// from the store at every redraw); a tap opens the service-account list. Main thread.
#include <memory>
#include <string>

#include "app/localservices/ui/YPUIView.h"

class VerticallyAlignedLabel;

class PublicNumberCenterView : public YPUIView {
public:
    explicit PublicNumberCenterView(const platform::Rect& frame) : YPUIView(frame) {}
    static std::shared_ptr<PublicNumberCenterView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "PublicNumberCenterView"; }

    void drawRect(const platform::Rect& rect) override;
    void doClick() override;
    // Asks for a redraw (the host pages call it when they appear and on a data change).
    void redraw() { setNeedsDisplay(); }
    // Whether the dot for new messages shows.
    bool hasNewMessage() const;

    const std::shared_ptr<VerticallyAlignedLabel>& label() const { return label_; }
    const std::shared_ptr<platform::View>& iconView() const { return iconView_; }

private:
    std::shared_ptr<VerticallyAlignedLabel> label_;
    std::shared_ptr<platform::View> iconView_;
};
