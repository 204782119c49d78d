#pragma once
// The one alert the composers raise themselves, when the device cannot send: a system
// alert with a title and one button. Every alert shown is also recorded (tests read it
// back); a presenter, when set, shows it instead of the system alert.
#include <functional>
#include <string>
#include <vector>

class ComposerAlert {
public:
    using Presenter = std::function<void(const std::string& title, const std::string& buttonTitle)>;
    static void show(const std::string& title, const std::string& buttonTitle);
    static void setPresenter(Presenter presenter);
    // Titles shown so far (tests).
    static std::vector<std::string> shownTitles();
    static void resetForTesting();
};
