/*
 * Builds SQL text pieces byte by byte, which is sound for UTF-8 because the escaped ASCII
 * characters never occur inside a multi-byte character.
 */
#include "app/foundation/database/SqlParam.h"

namespace SqlParam {

std::string safeSqlParam(const std::optional<std::string>& text) {
    if (!text) return std::string();
    std::string out;
    out.reserve(text->size());
    for (char c : *text) {
        out.push_back(c);
        if (c == '\'') out.push_back('\'');
    }
    return out;
}

std::string escapeLike(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// Only the outer signs act as wildcards: 50% becomes %50\%%, and an empty text becomes %%, which
// matches every non-NULL value.
std::string likeContains(const std::string& text) {
    std::string pattern(1, '%');
    pattern.append(escapeLike(text));
    pattern.push_back('%');
    return pattern;
}

std::string likeEndsWith(const std::string& text) {
    std::string pattern(1, '%');
    pattern.append(escapeLike(text));
    return pattern;
}

}  // namespace SqlParam
