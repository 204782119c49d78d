#pragma once
// Hands URLs to the system (the maps, the browser) and says whether the system took
// them. The system's answer is set on the device side; without a setting it is the
// application's own (a known scheme is opened and recorded). Safe from any thread.
#include <optional>
#include <string>

namespace platform {

class URLOpener {
public:
    // True when the system accepted the URL (it is then recorded by the application).
    static bool openURL(const std::string& url);

    // Device side: accepted (true) or refused (false) from now on; nothing restores the
    // application's own answer.
    static void setAnswer(std::optional<bool> accepted);
    static void resetForTesting() { setAnswer(std::nullopt); }
};

}  // namespace platform
