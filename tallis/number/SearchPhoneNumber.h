#pragma once
// The range that typed digits occupy inside a number as shown with separators,
// for highlighting the matched part of a number in result lists.
#include <string_view>

#include "platform/base/Utf.h"

namespace tallis::SearchPhoneNumber {

// shown: the number as shown; typed: the typed digits; digits: the digit-only
// form of shown. The range (UTF-16 units of shown) covers the typed digits and
// the separators between them; the not-found range of the plain search of typed
// in digits when it is not there (or typed or digits is empty).
platform::text::Range rangeOfStringInNumbersDigitNumber(std::string_view shown, std::string_view typed,
                                                        std::string_view digits);

// The span that rangeOfStringInNumbersDigitNumber gives once the typed digits are found at
// `at` (their place among the number characters) over `length` of them, for an ASCII
// shown form, whose bytes are its UTF-16 units.
platform::text::Range spanOfNumberCharacters(std::string_view asciiShown, size_t at, size_t length);

}  // namespace tallis::SearchPhoneNumber
