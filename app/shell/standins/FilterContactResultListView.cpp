/*
 * A plain view that makes its gesture controller, of type 3, on construction, with no controller
 * or table attached.
 */
#include "app/shell/standins/FilterContactResultListView.h"

#include "app/dialer/operation/LongGestureController.h"

FilterContactResultListView::FilterContactResultListView(const platform::Rect& frame)
    : View(frame),
      longGestureController_(
          LongGestureController::initWithViewControllerTableViewDelegateSupportedType(nullptr, nullptr, {}, 3)) {}
