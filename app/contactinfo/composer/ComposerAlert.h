#pragma once
// The one alert the composers raise themselves, when the device cannot send: a title and
// one button. The shell points it at the platform's alert view; until then it is only
// recorded (tests read it back).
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
