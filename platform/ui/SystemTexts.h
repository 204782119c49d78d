#pragma once
// The texts of the phone's own controls (the edit menu, a row's delete button), in the
// device's first preferred language: Chinese for any "zh" language, English otherwise.
#include <string>

namespace platform {

enum class SystemText { Cut, Copy, Paste, Select, SelectAll, Delete };

std::string systemText(SystemText text);
// The shown title of an edit-menu command given by its English name ("Copy"); other
// titles come back unchanged.
std::string localizedMenuTitle(const std::string& title);

}  // namespace platform
