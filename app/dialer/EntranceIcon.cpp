/*
 * Makes the icon accept touches and turns a touch ending within its bounds into one click for the
 * delegate, which is held weakly and skipped once gone.
 */
#include "app/dialer/EntranceIcon.h"

#include "platform/ui/Touch.h"

std::shared_ptr<EntranceIcon> EntranceIcon::initWithFrame(const platform::Rect& frame) {
    auto icon = std::make_shared<EntranceIcon>(frame);
    icon->setUserInteractionEnabled(true);
    return icon;
}

void EntranceIcon::touchesEnded(const platform::TouchList& touches, const platform::Event& event) {
    (void)event;
    if (touches.empty()) return;
    const auto p = touches.front()->locationInView(this);
    if (!bounds().contains(p)) return;
    if (auto d = delegate()) d->onEntranceClick();
}
