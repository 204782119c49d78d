// Free-call number classes and the downloaded list of service numbers that may be called free.

#include <cctype>

#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/foundation/StringAdditions.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/numbers/PhoneNumber.h"

namespace {

// A missing attribution contains nothing, so such a number falls through to the checks on its
// form.
bool contains(const std::optional<std::string>& text, const char* part) {
    return text && text->find(part) != std::string::npos;
}

// Only digits, "+", "*" and "#".
std::string digitNumber(const std::string& number) {
    std::string out;
    for (char c : number)
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '*' || c == '#') out += c;
    return out;
}

// Text made only of blanks gives an empty string. Removing "\r" lets a list with Windows line ends
// match too.
std::string trim(const std::string& text) {
    const char* space = " \t\r\n";
    const auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The shortest list entry that may match: shorter endings would match far too many numbers.
constexpr size_t kShortestEntry = 5;

}  // namespace

// The first match wins: region and hotline by attribution, then the user's own registered number,
// then the form. "+8613800000001", if no earlier check claims it, goes on as "13800000001" and is
// kMainland.
int ZVCallActionController::getCallNumberTypeCustion(const std::string& number) {
    auto phone = PhoneNumber::sharedInstance();
    const auto attr = phone->getNumberAttribution(number);
    if (contains(attr, "新疆") || contains(attr, "西藏")) return kXinjiangTibet;
    if (contains(attr, "热线电话")) return kService;
    const std::string cn = phone->getCNnormalNumber(number);
    const auto account = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterAccountName);
    if (account && cn == *account) return kNotFree;
    if (cn.starts_with("+")) return cn.starts_with("+86") ? getCallNumberTypeWith86(cn.substr(3)) : kAbroad;
    // Without a "+" in the normal form, the number is classed as it was given and not in that
    // normal form.
    return getCallNumberTypeWithout86(number);
}

int ZVCallActionController::getCallNumberTypeWith86(const std::string& national) {
    // Without the country code, 9 to 11 characters count as a mainland number.
    if (national.size() < 9 || national.size() > 11) return kNotFree;
    return national.starts_with("17") ? kMainland17 : kMainland;
}

int ZVCallActionController::getCallNumberTypeWithout86(const std::string& number) {
    if (!isPureInt(number)) return kNotFree;
    // Service prefixes are tested before the length. "95105" is a service number, while "87654321"
    // matches no prefix and is local by its eight digits.
    if (number.starts_with("400") || number.starts_with("955") || number.starts_with("800")) return kService;
    if (number.starts_with("9") && number.size() == 5) return kService;
    if (number.size() == 8 || number.size() == 7) return kLocalWithoutAreaCode;
    return kNotFree;
}

bool ZVCallActionController::isPureInt(const std::string& text) { return StringScan::isPureInt(text); }

// Returns the number to dial for a listed service, or nothing when the number or the list is too
// short, missing or without a match.
std::optional<std::string> ZVCallActionController::isServiceNumber(const std::string& number) {
    if (number.size() < kShortestEntry) return std::nullopt;
    const auto list = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kServerNumbersForFreeCall);
    if (!list || list->empty()) return std::nullopt;
    const std::string digits = digitNumber(number);
    // The length is checked again because separators are gone now: "1-2-3" has five characters but
    // only three digits.
    if (digits.size() < kShortestEntry) return std::nullopt;
    size_t start = 0;
    // A last line without "\n" ends at the list's size. The start then moves one past that size,
    // which ends the loop.
    while (start <= list->size()) {
        size_t end = list->find('\n', start);
        if (end == std::string::npos) end = list->size();
        const std::string entry = trim(list->substr(start, end - start));
        start = end + 1;
        // Empty lines and short endings match nothing.
        if (entry.size() < kShortestEntry) continue;
        // The comparison depends on the entry. "+864001234567" matches the dialled "4001234567"
        // and is returned with its country code; a plain "95105" matches the end of "01095105",
        // and then the dialled digits are returned.
        if (entry.starts_with("+86")) {
            if (entry.ends_with(digits)) return entry;
        } else if (digits.ends_with(entry)) {
            return digits;
        }
    }
    return std::nullopt;
}
