/*
 * Groups a Chinese number for display by classifying its digit-only form and inserting separators
 * at places fixed for that class and length. The public entry points first turn away texts that
 * must stay as typed, then numberFlag yields the class as a sum of bits and normalizedChina
 * switches on the exact sum. Whatever fits no case falls through to the receiver, not to the digit
 * form.
 */
#include "app/numbers/FormatPhoneNumber.h"

#include <array>
#include <string_view>

#include "app/numbers/SmartDailerSettingModel.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"
#include "tallis/number/ChinaMobile.h"
#include "tallis/number/FormatPhoneNumber.h"

namespace FormatPhoneNumber {
namespace {

constexpr std::array<std::string_view, 11> kCityPairs = {"10", "20", "21", "22", "23", "24",
                                                         "25", "26", "27", "28", "29"};

// Whether a mobile segment in service begins at `at`; a probe past the end fails.
bool mobileAt(const std::string& digits, size_t at) {
    // The size test has to come first, because substr throws when it starts past the end.
    return at <= digits.size() && tallis::startsWithChinaMobileSegment(std::string_view(digits).substr(at));
}

// Whether the two characters at `at` are one of the pairs; a probe past the end fails.
template <size_t N>
bool pairAt(const std::string& digits, size_t at, const std::array<std::string_view, N>& pairs) {
    // A half-typed pair is no pair: "+861" probed at 3 fails, and the number stays plain kPlus86.
    if (at + 2 > digits.size()) return false;
    std::string_view pair(digits.data() + at, 2);
    for (auto p : pairs)
        if (p == pair) return true;
    return false;
}

bool startsWith(const std::string& s, std::string_view prefix) { return platform::text::startsWith(s, prefix); }

// One separator inserted at an index of the text as it stands after earlier insertions.
struct Insertion {
    size_t at;
    char separator;
};

// Places listed back to front refer to the untouched digits. Listed front to back, a later place
// must count the separators already in: {3, ' '} and {6, '-'} turn "+861012345678" into "+86
// 10-12345678".
std::string insertAll(std::string digits, std::initializer_list<Insertion> insertions) {
    for (auto [at, separator] : insertions) digits.insert(at, 1, separator);
    return digits;
}

}  // namespace

int numberFlag(const std::string& d) {
    if (startsWith(d, "1")) return mobileAt(d, 0) ? kMobile : 0;
    if (startsWith(d, "400") || startsWith(d, "800")) return kServiceNumber;
    if (startsWith(d, "0")) {
        if (startsWith(d, "0086")) {
            // kZero stays in the sum, so the switch in normalizedChina has to name it together
            // with k0086.
            int flag = kZero | k0086;
            if (pairAt(d, 4, kCityPairs))
                flag |= k0086City;
            else if (mobileAt(d, 4))
                flag |= k0086Mobile;
            return flag;
        }
        return kZero | (pairAt(d, 1, kCityPairs) ? kZeroCity : 0);
    }
    if (startsWith(d, "+86")) {
        int flag = kPlus86;
        if (pairAt(d, 3, kCityPairs))
            flag |= kPlus86City;
        else if (mobileAt(d, 3))
            flag |= kPlus86Mobile;
        return flag;
    }
    return 0;
}

std::string normalizedChina(const std::string& receiver, const std::string& digits) {
    const size_t L = digits.size();  // ASCII only: bytes are characters
    // Each range below starts at 5 or more, so shorter forms need no classifying.
    if (L < 5) return receiver;
    auto in = [L](size_t low, size_t high) { return L >= low && L <= high; };
    switch (numberFlag(digits)) {
    case kMobile:
        if (in(9, 11)) return insertAll(digits, {{7, '-'}, {3, '-'}});
        break;
    case kServiceNumber:
        // "4001234567" becomes "400-123-4567"; with 11 digits only the leading three are set off.
        if (in(9, 10)) return insertAll(digits, {{6, '-'}, {3, '-'}});
        if (L == 11) return insertAll(digits, {{3, '-'}});
        break;
    case kZero | kZeroCity:
        if (in(5, 11)) return insertAll(digits, {{3, '-'}});
        break;
    case kZero:
        // Without a city pair the area code is taken as four characters: "075512345678" becomes
        // "0755-12345678".
        if (in(5, 12)) return insertAll(digits, {{4, '-'}});
        break;
    case kPlus86 | kPlus86Mobile:
        if (in(12, 14)) return insertAll(digits, {{10, '-'}, {6, '-'}, {3, ' '}});
        if (L >= 7) return insertAll(digits, {{3, ' '}});
        break;
    case kPlus86 | kPlus86City:
        if (in(12, 13)) return insertAll(digits, {{3, ' '}, {6, '-'}});
        if (in(6, 11)) return insertAll(digits, {{3, ' '}});
        break;
    case kPlus86:
        if (in(12, 14)) return insertAll(digits, {{3, ' '}, {7, '-'}});
        if (in(7, 11)) return insertAll(digits, {{3, ' '}});
        break;
    case kZero | k0086 | k0086Mobile:
        // "008613812345678" has 15 digits and becomes "00 86 138-1234-5678".
        if (in(13, 15)) return insertAll(digits, {{11, '-'}, {7, '-'}, {4, ' '}, {2, ' '}});
        if (L >= 8) return insertAll(digits, {{4, ' '}, {2, ' '}});
        break;
    case kZero | k0086 | k0086City:
        if (in(13, 14)) return insertAll(digits, {{6, '-'}, {4, ' '}, {2, ' '}});
        if (L >= 7) return insertAll(digits, {{4, ' '}, {2, ' '}});
        break;
    case kZero | k0086:
        if (in(14, 15)) return insertAll(digits, {{7, '-'}, {4, ' '}, {2, ' '}});
        if (L >= 8) return insertAll(digits, {{4, ' '}, {2, ' '}});
        break;
    default: break;
    }
    return receiver;
}

std::string formatPhoneNumberByDigitNumber(const std::string& receiver, const std::string& digitNumber) {
    static const platform::Regex kDialable("^[0-9+]{1}[0-9*#+\\ \\-,;]*");
    // Counts the text as typed, separators included, whereas normalizedChina measures the digits
    // alone.
    if (platform::text::utf16Length(receiver) <= 7) return receiver;
    if (!SmartDailerSettingModel::isChinaSim()) return receiver;
    if (!kDialable.matches(receiver)) return receiver;
    // Otherwise a foreign prefix would pass for a domestic area code: "00442071234" would come out
    // as "0044-2071234".
    if (startsWith(receiver, "00") && !startsWith(receiver, "0086")) return receiver;
    // The digit form drops these two characters, so grouping it would join the digits behind them
    // to the number.
    if (receiver.find_first_of(",;") != std::string::npos) return receiver;
    return normalizedChina(receiver, digitNumber);
}

std::string formatPhoneNumber(const std::string& receiver) {
    return formatPhoneNumberByDigitNumber(receiver, tallis::FormatPhoneNumber::digitNumber(receiver));
}

}  // namespace FormatPhoneNumber
