/*
 * Carries text across to the native string types and back. Nil becomes an empty string on the way
 * out, so the native side cannot tell the two apart.
 */
#include "app/foundation/NativeTextConversions.h"

#include "platform/foundation/Text.h"

std::string convertU16StringToNSString(const std::u16string& text) { return platform::text::fromUtf16(text); }

std::u16string convertNSStringToU16String(const std::optional<std::string>& text) {
    if (!text) return {};
    return platform::text::toUtf16(*text);
}

std::optional<std::string> convertCStringToNSString(const char* bytes) {
    if (!bytes) return std::string();
    // The copy ends at the first NUL, so just the bytes before it are validated and returned.
    std::string s(bytes);
    if (!platform::text::isValidUtf8(s)) return std::nullopt;
    return s;
}

std::string convertNSStringToStdString(const std::optional<std::string>& text) { return text.value_or(std::string()); }
