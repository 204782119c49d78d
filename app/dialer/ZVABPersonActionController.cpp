/*
 * Keeps requests to add a number to the address book in one process-wide list, in the order they
 * come. The flag tells a new contact (true) from an existing one (false), and the presenter is not
 * used.
 */
#include "app/dialer/ZVABPersonActionController.h"

ZVABPersonActionController& ZVABPersonActionController::controller() {
    static ZVABPersonActionController shared;
    return shared;
}

void ZVABPersonActionController::addNewPersonWithNumberPresentedBy(
    const std::string& number, const std::shared_ptr<platform::NavigationController>& presenter) {
    (void)presenter;
    requests_.push_back({number, true});
}

void ZVABPersonActionController::addToExistingContactWithNewNumberPresentedBy(
    const std::string& number, const std::shared_ptr<platform::NavigationController>& presenter) {
    (void)presenter;
    requests_.push_back({number, false});
}
