/*
 * Turns a finished touch into a delegate call, holding the delegate alive until the call returns.
 */
#include "app/uikit/controls/TouchableView.h"

void TouchableView::touchesEnded(const platform::TouchList&, const platform::Event&) {
    if (auto d = delegate()) d->onViewTouch();
}
