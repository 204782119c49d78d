/*
 * Picks between the English and Chinese wording of built-in texts. The device's language is asked
 * for on each call, so nothing is cached here.
 */
#include "platform/ui/SystemTexts.h"

#include <utility>

#include "platform/foundation/Device.h"

namespace platform {

namespace {

struct Entry {
    SystemText text;
    const char* english;
    const char* chinese;
};

constexpr Entry kTexts[] = {
    {SystemText::Cut, "Cut", "剪切"},
    {SystemText::Copy, "Copy", "拷贝"},
    {SystemText::Paste, "Paste", "粘贴"},
    {SystemText::Select, "Select", "选择"},
    {SystemText::SelectAll, "Select All", "全选"},
    {SystemText::Delete, "Delete", "删除"},
};

bool chineseDevice() {
    auto languages = Device::preferredLanguages();
    // rfind with position 0 tests only the start, so "zh-Hans" matches. An empty language list
    // means English.
    return !languages.empty() && languages.front().rfind("zh", 0) == 0;
}

}  // namespace

std::string systemSays(const char* english, const char* chinese) { return chineseDevice() ? chinese : english; }

std::string systemText(SystemText text) {
    for (const auto& e : kTexts)
        if (e.text == text) return chineseDevice() ? e.chinese : e.english;
    return {};
}

// The match is exact and case-sensitive, so "copy" comes back as it is.
std::string localizedMenuTitle(const std::string& title) {
    for (const auto& e : kTexts)
        if (title == e.english) return systemText(e.text);
    return title;
}

}  // namespace platform
