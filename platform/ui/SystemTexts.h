#pragma once
// The texts of the phone's own controls (the edit menu, a row's delete button), in the
// device's first preferred language: Chinese for any "zh" language, English otherwise.
#include <string>

namespace platform {

enum class SystemText { Cut, Copy, Paste, Select, SelectAll, Delete };

std::string systemText(SystemText text);
// A text of the phone's own screens (pickers, composers, editors): `chinese` when the device's
// first preferred language is a "zh" one, else `english`; the application's string tables
// play no part.
std::string systemSays(const char* english, const char* chinese);
// The shown title of an edit-menu command given by its English name ("Copy"); other
// titles come back unchanged.
std::string localizedMenuTitle(const std::string& title);

}  // namespace platform
