#pragma once
// Every page the application can open by name: the pages outside data may open
// (LocalPageRegistry), the feedback page the notifications open, and the settings pages. Until the personal centre opens
// the settings, the simulator reaches them here. Main thread.
#include <memory>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}

class ReachablePages {
public:
    // The names, in a fixed order: the registry's, the feedback page, then
    // "DefaultSettingViewController" (the main settings page) and
    // "DefaultSettingViewController:N" for the other settings pages N = 1...9.
    static std::vector<std::string> names();
    // A new page of that name, or null for an unknown name.
    static std::shared_ptr<platform::ViewController> make(const std::string& name);
    // Pushes a new page of that name on the root navigation controller; false for an
    // unknown name or when there is no navigation controller yet.
    static bool open(const std::string& name);
};
