#pragma once
// The one alert the composers raise themselves, when the device cannot send: a system
// alert with a title and one button. Every alert shown is also recorded (tests read it
// back).
#include <string>
#include <vector>

class ComposerAlert {
public:
    static void show(const std::string& title, const std::string& buttonTitle);
    // Titles shown so far (tests).
    static std::vector<std::string> shownTitles();
    static void resetForTesting();
};
