#include "app/account/relogin/DefaultLoginController.h"

std::shared_ptr<DefaultLoginController> DefaultLoginController::withOrigin(const std::string& origin) {
    auto controller = std::make_shared<DefaultLoginController>();
    controller->origin_ = origin;
    return controller;
}
