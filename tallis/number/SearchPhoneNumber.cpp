/*
 * Maps a match found in the bare digits back onto the number as displayed, by counting number
 * characters through the displayed form until the match's place and length are reached.
 */
#include "tallis/number/SearchPhoneNumber.h"

namespace tallis::SearchPhoneNumber {

namespace {

bool isNumberCharacter(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'+' || c == u'#' || c == u'*'; }

// The span of `units` from its number character of place `at` over `length` of them.
template <class Units>
platform::text::Range spanOf(const Units& units, size_t at, size_t length) {
    // For "138-0013", at 2 and length 2, the 8 starts the span at index 2 and the count restarts
    // at 1; the dash leaves it, the next 0 makes it 2, giving {2, 3}.
    size_t counter = 0;
    bool started = false;
    size_t start = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        if (isNumberCharacter(static_cast<char16_t>(units[i]))) ++counter;
        if (!started) {
            if (counter == at + 1) {
                started = true;
                start = i;
                counter = 1;
                // Without this return, a separator right after a single matched character would be
                // taken into the span.
                if (length == 1) return {i, 1};
            }
        } else if (counter == length) {
            return {start, i - start + 1};
        }
    }
    return started ? platform::text::Range{start, 0} : platform::text::Range{0, 0};
}

}  // namespace

platform::text::Range rangeOfStringInNumbersDigitNumber(std::string_view shown, std::string_view typed,
                                                        std::string_view digits) {
    const platform::text::Range found = platform::text::rangeOf(digits, typed);
    if (found.length == 0) return found;
    return spanOf(platform::text::toUtf16(shown), found.location, found.length);
}

platform::text::Range spanOfNumberCharacters(std::string_view asciiShown, size_t at, size_t length) {
    return spanOf(asciiShown, at, length);
}

}  // namespace tallis::SearchPhoneNumber
