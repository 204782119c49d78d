#pragma once
// How the settings pages make the pages they push: the gesture-dialling settings page, the
// dialling-assistant page and the feedback centre's entry page (the FAQ page). Each maker
// gives the real page by default, but the dialling assistant's, which the launch sets (none
// until then: its row opens nothing); tests and the application may replace them. Main thread.
#include <functional>
#include <memory>

namespace platform {
class ViewController;
}

class SettingsPageMakers {
public:
    using Maker = std::function<std::shared_ptr<platform::ViewController>()>;

    static Maker& gestureSettings();
    static Maker& dialAssistant();
    static Maker& feedback();
    // Whether address-book access is refused; the check shows its own alert. The
    // application's access check by default.
    static std::function<bool()>& contactAccessRefused();

    // Puts every maker back to its default (tests).
    static void resetToDefaults();
};
