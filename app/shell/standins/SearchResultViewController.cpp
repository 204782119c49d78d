#include "app/shell/standins/SearchResultViewController.h"

#include "app/contactinfo/standins/LongGestureController.h"

SearchResultViewController::SearchResultViewController()
    : longGestureController_(
          LongGestureController::initWithViewControllerTableViewDelegateSupportedType(nullptr, nullptr, {}, 4)) {
    setTitle("SearchResultViewController");
}
