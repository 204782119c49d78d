#include "app/shell/standins/AllViewController.h"

<<<<<<< HEAD
#include "app/dialer/operation/LongGestureController.h"
#include "app/shell/standins/SearchResultViewController.h"
=======
#include "app/contactinfo/operation/LongGestureController.h"
#include "app/contactlist/SearchResultViewController.h"
>>>>>>> main

AllViewController::AllViewController()
    : longGestureController_(
          LongGestureController::initWithViewControllerTableViewDelegateSupportedType(nullptr, nullptr, {}, 2)),
      searchResult_(std::make_shared<SearchResultViewController>()) {
    setTitle("AllViewController");
}
