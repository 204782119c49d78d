/*
 * Prepares text and function names for use inside a script: scriptLiteral quotes and escapes a
 * text, while isPageFunctionName only accepts or refuses a name and changes nothing.
 */
#include "app/web/ScriptLiteral.h"

#include "platform/base/JsonEscape.h"

std::string scriptLiteral(const std::string& text) {
    std::string out;
    platform::json::appendQuoted(out, text);
    std::string safe;
    safe.reserve(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        auto b = [&](size_t j) { return static_cast<unsigned char>(out[j]); };
        // U+2028 and U+2029 are E2 80 A8 and E2 80 A9 in UTF-8. JSON allows them unescaped, so the
        // quoting above may leave them in.
        if (i + 2 < out.size() && b(i) == 0xE2 && b(i + 1) == 0x80 && (b(i + 2) == 0xA8 || b(i + 2) == 0xA9)) {
            safe += b(i + 2) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            safe += out[i];
        }
    }
    return safe;
}

bool isPageFunctionName(const std::string& name) {
    if (name.empty()) return false;
    auto initial = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$'; };
    if (!initial(name[0])) return false;
    for (char c : name)
        if (!initial(c) && !(c >= '0' && c <= '9') && c != '.') return false;
    return true;
}
