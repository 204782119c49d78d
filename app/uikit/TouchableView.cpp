/*
 * Passes the end of a touch to the delegate, if any.
 */
#include "app/uikit/TouchableView.h"

void TouchableView::touchesEnded(const platform::TouchList&, const platform::Event&) {
    if (auto d = delegate()) d->onViewTouch();
}
