#include "tallis/number/SearchPhoneNumber.h"

namespace tallis::SearchPhoneNumber {

namespace {

bool isNumberCharacter(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'+' || c == u'#' || c == u'*'; }

}  // namespace

platform::text::Range rangeOfStringInNumbersDigitNumber(std::string_view shown, std::string_view typed,
                                                        std::string_view digits) {
    const platform::text::Range found = platform::text::rangeOf(digits, typed);
    if (found.length == 0) return found;
    const std::u16string units = platform::text::toUtf16(shown);
    size_t counter = 0;
    bool started = false;
    size_t start = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        if (isNumberCharacter(units[i])) ++counter;
        if (!started) {
            if (counter == found.location + 1) {
                started = true;
                start = i;
                counter = 1;
                if (found.length == 1) return {i, 1};
            }
        } else if (counter == found.length) {
            return {start, i - start + 1};
        }
    }
    return started ? platform::text::Range{start, 0} : platform::text::Range{0, 0};
}

}  // namespace tallis::SearchPhoneNumber
