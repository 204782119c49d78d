#pragma once
// The number key of the offline caller-id databases: a lookup form "+8..." becomes the
// decimal digits of its three-digit prefix followed by its scrambled body. Also the
// name scramble of the stored names. Class operations only; no state.
#include <cstdint>
#include <string>
#include <vector>

class PhoneConvertUtil {
public:
    // The key of a lookup form ("+8" and at least four more digits, at most 16
    // characters in all), or 0 when none can be formed.
    static int64_t NSStringToLong(const std::string& lookupForm);
    // The lookup form back from a key: "+" with the first three digits and the
    // unscrambled rest; "" for a key of fewer than five digits.
    static std::string LongToNSString(int64_t key);
    // `text` rotated left by `step` characters (UTF-16 units); a negative step counts
    // from the end and a step beyond the length is taken modulo the length.
    static std::string shiftStringWithStep(const std::string& text, int32_t step);
    // The characters of `text` in reverse order (UTF-16 units).
    static std::string reverseString(const std::string& text);

    // Stored name bytes to text, and text to stored name bytes.
    static std::string unConfuseName(const std::vector<uint8_t>& data);
    static std::vector<uint8_t> confuseName(const std::string& name);
};
