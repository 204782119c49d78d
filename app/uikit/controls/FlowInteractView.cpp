/*
 * Forwards the touch without calling the base view; with no next responder it goes no further.
 */
#include "app/uikit/controls/FlowInteractView.h"

void FlowInteractView::touchesBegan(const platform::TouchList& touches, const platform::Event& event) {
    if (auto next = nextResponder()) next->touchesBegan(touches, event);
}
