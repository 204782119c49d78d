#pragma once
// A search hit's number as a person sees it: in the display grouping every screen uses
// (FormatPhoneNumber), with the matched range moved onto the same digits of the grouped
// text. The searchers match the number as the address book stores it ("135 1234 5678");
// the rows show "135-1234-5678" with the same digits coloured. Callable from any thread.
#include <string>

#include "platform/base/Utf.h"

struct ShownNumber {
    std::string text;
    // UTF-16 units of `text`; {0, 0} when nothing is highlighted.
    platform::text::Range hit;

    // `number` grouped for display and `hit` (a range of `number`) carried over digit by digit:
    // it starts at the grouped text's character for its first dialable character (digit, "+",
    // "*", "#") and ends after the one for its last, so a separator inside it is coloured too. A
    // range with no dialable character highlights nothing. A number the grouping leaves as it is
    // keeps its range unchanged.
    static ShownNumber of(const std::string& number, platform::text::Range hit);
};
