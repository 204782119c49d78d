/*
 * Builds a titled page whose gesture controller and search page are made in the constructor, so
 * both exist before the view loads.
 */
#include "app/shell/standins/AllViewController.h"

#include "app/dialer/operation/LongGestureController.h"
#include "app/contactlist/SearchResultViewController.h"

AllViewController::AllViewController()
    : longGestureController_(
          LongGestureController::initWithViewControllerTableViewDelegateSupportedType(nullptr, nullptr, {}, 2)),
      searchResult_(std::make_shared<SearchResultViewController>()) {
    setTitle("AllViewController");
}
