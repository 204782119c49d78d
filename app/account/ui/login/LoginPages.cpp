/*
 * Puts the concrete login and guide classes behind the base view controller, so that callers can
 * make, recognise and fill the login page without including its header.
 */
#include "app/account/ui/login/LoginPages.h"

#include "app/account/ui/login/CommnonLoginViewController.h"
#include "app/account/ui/login/LoginGuideViewController.h"

std::shared_ptr<platform::ViewController> LoginPages::makeLoginPage(
    const std::optional<platform::Value::Dictionary>& preInfo, std::function<int()> net, std::function<void()> ui) {
    return CommnonLoginViewController::makeWithPreInfo(preInfo, std::move(net), std::move(ui));
}

bool LoginPages::isLoginPage(const platform::ViewController& page) {
    return dynamic_cast<const CommnonLoginViewController*>(&page) != nullptr;
}

// The pointer form of the cast gives null for another kind of page, and the number is then
// dropped.
void LoginPages::setRegisterNumber(platform::ViewController& page, const std::string& number) {
    if (auto* login = dynamic_cast<CommnonLoginViewController*>(&page)) login->setRegisterNumber(number);
}

std::shared_ptr<platform::ViewController> LoginPages::makeGuidePage() {
    return std::make_shared<LoginGuideViewController>();
}
