/*
 * Hands the login contract three functions, so that it can open and fill account pages without
 * naming their classes. They are gathered in one Pages value and set together, which has to happen
 * before a login asks for a page.
 */
#include "app/account/login/LoginPages.h"

#include "app/account/login/CommnonLoginViewController.h"
#include "app/account/login/LoginGuideViewController.h"
#include "app/account/relogin/LoginController.h"

void LoginPages::install() {
    LoginController::Pages pages;
    pages.openLoginPage = [](const std::optional<platform::Value::Dictionary>& preInfo, LoginController::NetBlock net,
                             LoginController::UiBlock ui) -> std::shared_ptr<platform::ViewController> {
        return CommnonLoginViewController::loginWithPreInfoSuccessNetBlockSuccessUIBlock(preInfo, std::move(net),
                                                                                         std::move(ui));
    };
    pages.setRegisterNumber = [](platform::ViewController& page, const std::string& number) {
        // The contract knows the page only as a plain view controller; a page of another class
        // fails the cast and is left alone.
        if (auto* login = dynamic_cast<CommnonLoginViewController*>(&page)) login->setRegisterNumber(number);
    };
    pages.makeGuidePage = [] { return std::make_shared<LoginGuideViewController>(); };
    LoginController::setPages(std::move(pages));
}
