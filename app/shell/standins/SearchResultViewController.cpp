/*
 * A titled page that makes its gesture controller, of type 4, on construction, with no controller
 * or table attached.
 */
#include "app/shell/standins/SearchResultViewController.h"

#include "app/dialer/operation/LongGestureController.h"

SearchResultViewController::SearchResultViewController()
    : longGestureController_(
          LongGestureController::initWithViewControllerTableViewDelegateSupportedType(nullptr, nullptr, {}, 4)) {
    setTitle("SearchResultViewController");
}
