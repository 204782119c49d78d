#pragma once
// The header bar both feedback pages share: a centred title in 19 points and a back button,
// bound to the default header styles under the page.
#include <functional>
#include <memory>
#include <string>

namespace platform {
class Label;
}  // namespace platform

class HeaderBar;
class ZVHeaderButton;
struct SkinHost;

struct FeedbackHeader {
    std::shared_ptr<HeaderBar> bar;
    std::shared_ptr<platform::Label> title;
    std::shared_ptr<ZVHeaderButton> back;

    // `onBack` runs on a touch-up inside the back button; it should hold the page weakly.
    static FeedbackHeader make(const SkinHost& host, const std::string& title, std::function<void()> onBack);
};
