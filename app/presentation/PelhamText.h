#pragma once
// How the presentation library reads configuration texts: numbers and booleans are read
// leniently from the start of the text, words are compared lower-cased.
#include <cstdint>
#include <string>

namespace pelham_text {

// The leading decimal integer (after white space and an optional sign); 0 when the text
// does not begin with one. Saturates at the type's range.
int32_t intValue(const std::string& text);
int64_t longValue(const std::string& text);
// The leading decimal number; 0 when there is none.
double doubleValue(const std::string& text);
// YES when, after white space, an optional sign and leading zeros, the text begins with
// Y, y, T, t or a digit 1 to 9.
bool boolValue(const std::string& text);
// ASCII lower case.
std::string lowercase(std::string text);
// Runs of digits compare as numbers, other characters one by one: -1, 0 or 1.
int compareNumeric(const std::string& a, const std::string& b);

}  // namespace pelham_text
