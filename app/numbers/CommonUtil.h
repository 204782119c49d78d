#pragma once
// Whether a normalised number is a Chinese number of a form worth a caller-identification
// query: "+86" and 7 to 11 digits, 400/800 numbers, short service numbers, or 7 to 8 digits.
#include <string>

class CommonUtil {
public:
    static bool isValidNormalizedPhoneNumber(const std::string& normalizedNumber);
};
