#pragma once
// Display grouping of numbers for users with a Chinese SIM: "13812345678" shows as
// "138-1234-5678", "+8613812345678" as "+86 138-1234-5678". Only "-" and " " are
// inserted; a number that does not fit a grouping comes back exactly as it was given.
// Work on their arguments only (and the China-SIM test); callable from any thread.
#include <string>

namespace FormatPhoneNumber {

// Number classes of numberFlag, bits of an int.
enum NumberFlag : int {
    kMobile = 1,         // a mobile segment in service ("138", "199")
    kPlus86Mobile = 2,   // "+86" and a mobile segment
    k0086Mobile = 4,     // "0086" and a mobile segment
    kServiceNumber = 8,  // "400" or "800"
    kZeroCity = 16,      // "0" (not "0086") and a city pair
    kPlus86City = 32,    // "+86" and a city pair
    k0086City = 64,      // "0086" and a city pair
    kZero = 128,         // "0"
    kPlus86 = 256,       // "+86"
    k0086 = 512,         // "0086"
};

// The receiver grouped for display, or the receiver itself. The digit-only form is
// computed here.
std::string formatPhoneNumber(const std::string& receiver);
// The same with the digit-only form of the receiver supplied by the caller.
std::string formatPhoneNumberByDigitNumber(const std::string& receiver, const std::string& digitNumber);
// The number class of a digit-only number.
int numberFlag(const std::string& digitNumber);
// The digit form with its separators inserted, or the receiver (the number as typed) when
// the digit form fits no grouping.
std::string normalizedChina(const std::string& receiver, const std::string& digitNumber);

}  // namespace FormatPhoneNumber
