#pragma once
// Pages and views the notifications and start-up alerts open, made by name from a
// registry that the layers above fill (the shell registers every name used here). A
// name nobody registered gets a plain page or view whose class name is that name.
// Names used here: "PersonalCenterController", "UMFeedbackController" (pages);
// "ZuviPutToBottomReminderView", "VoipInternationalRoamingView" (views). Main thread.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Geometry.h"

namespace platform {
class View;
class ViewController;
}  // namespace platform

class NotificationPages {
public:
    using PageMaker = std::function<std::shared_ptr<platform::ViewController>()>;
    using ViewMaker = std::function<std::shared_ptr<platform::View>(const platform::Rect& frame)>;

    static void setPageMaker(const std::string& name, PageMaker maker);
    static void setViewMaker(const std::string& name, ViewMaker maker);
    static std::shared_ptr<platform::ViewController> makePage(const std::string& name);
    static std::shared_ptr<platform::View> makeView(const std::string& name, const platform::Rect& frame);
    // Forgets every registered maker (tests).
    static void resetForTesting();
};
