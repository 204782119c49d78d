#pragma once
// What the web pages need of the application shell and the dial pad, as hooks that the
// launch sequence fills: placing a call, letting the start-up alert manager show a
// queued alert, and telling the application's root page. Until they are filled no call
// is placed, no alert shows, and the root page is known by its class name.
// Main thread only.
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

    // The class name of the application's root page.
    static constexpr const char* kRootPageClassName = "RootScrollViewController";
    static bool isRootPage(const std::shared_ptr<platform::ViewController>& page);

    static void resetForTesting();
};
