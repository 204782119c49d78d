#pragma once
// What the web pages need of the application shell and the dial pad, as hooks that the
// launch sequence fills: placing a call, letting the start-up alert manager show a
// queued alert, and telling the application's root page. Until they are filled no call
// is placed, no alert shows, and the root page is known by its class name.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class ViewController;
}

class WebPageHooks {
public:
    // Places a call to the number with the call source ("YellowPage" from the
    // local-services pages): the call controller's logCallFromSource: then makeCall:.
    using CallPlacer = std::function<void(const std::string& number, const std::string& source)>;
    static void setCallPlacer(CallPlacer placer);
    static void placeCall(const std::string& number, const std::string& source);

    // NotificationAlertManger::instance()->checkShowAlert(): shows a queued start-up
    // alert when one waits and the root page is on top.
    static void setAlertChecker(std::function<void()> checker);
    static void checkShowAlert();

    // The pages a web page may open by name: the application's registry (null for other
    // names, and for every name until it is filled).
    using PageMaker = std::function<std::shared_ptr<platform::ViewController>(const std::string& name)>;
    static void setPageMaker(PageMaker maker);
    static std::shared_ptr<platform::ViewController> makePage(const std::string& name);

    // What the task, share-bonus and marketplace page commands reach in the account
    // libraries above; each does nothing (a share check answers 0) until filled.
    struct AccountCommands {
        // Claims the task bonus and shows the result.
        std::function<void(int taskId)> claimTaskBonus;
        // Starts a share-bonus check with the page's query; `offered` hears whether a bonus
        // is offered. Returns the check's reference (0: none started).
        std::function<uint64_t(const std::string& query, bool showOffer, std::function<void(bool offered)>)>
            startShareCheck;
        // Shows the offer of the check kept under the reference.
        std::function<void(uint64_t reference)> shareWithReference;
        // The marketplace's data-traffic wallet over the page, then (flow) the account-name
        // step for the amount.
        std::function<void(const std::shared_ptr<platform::ViewController>& page, int amount)> taobaoFlow;
        std::function<void(const std::shared_ptr<platform::ViewController>& page)> taobaoOpen;
    };
    static void setAccountCommands(AccountCommands commands);
    static const AccountCommands& accountCommands();

    // The class name of the application's root page.
    static constexpr const char* kRootPageClassName = "RootScrollViewController";
    static bool isRootPage(const std::shared_ptr<platform::ViewController>& page);

    static void resetForTesting();
};
