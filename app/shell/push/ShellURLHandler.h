#pragma once
// Links opened by other applications or by the system: the application's own schemes,
// the dial form "zuvi://callNumber:<number>", the payment app's "safepay" answers, and
// the sharing and marketplace kits' answers. Main thread.
#include <functional>
#include <optional>
#include <string>

class ShellURLHandler {
public:
    // Returns whether the URL was handled; a link over 4 KiB is refused unread.
    static bool openURL(const std::string& url, const std::string& sourceApplication);
    // The older entry: the sharing kits only.
    static bool handleOpenURL(const std::string& url);
    // The URL's scheme is one of the application's own.
    static bool handleZVSchema(const std::string& url);
    // The number of a dial link: only a URL that is itself "zuvi://callNumber:…"; the
    // number percent-decoded and made only of digits and blanks after an optional
    // leading "+", at most 64 characters. Nothing for any other URL or number.
    static std::optional<std::string> dialNumber(const std::string& url);
};
