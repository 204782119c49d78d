#pragma once
// The digit-only form of a number as typed or stored.
#include <string>
#include <string_view>

namespace tallis::FormatPhoneNumber {

// The text with every character other than "0"-"9", "+", "*" and "#" removed.
std::string digitNumber(std::string_view text);

}  // namespace tallis::FormatPhoneNumber
