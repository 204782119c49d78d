#pragma once
// Adding a number to the address book from the dial pad: a new contact or an existing one.
// The contact editor is not here yet, so this form records each request (number and
// whether it was for a new contact). Main thread only.
#include <memory>
#include <string>
#include <vector>

namespace platform {
class NavigationController;
}

class ZVABPersonActionController {
public:
    struct Request {
        std::string number;
        bool newPerson = true;
    };
    static ZVABPersonActionController& controller();

    void addNewPersonWithNumberPresentedBy(const std::string& number,
                                           const std::shared_ptr<platform::NavigationController>& presenter);
    void addToExistingContactWithNewNumberPresentedBy(const std::string& number,
                                                      const std::shared_ptr<platform::NavigationController>& presenter);
    const std::vector<Request>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }

private:
    std::vector<Request> requests_;
};
