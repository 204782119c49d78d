#include "tallis/number/FormatPhoneNumber.h"

namespace tallis::FormatPhoneNumber {

std::string digitNumber(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Only ASCII characters are kept, so bytes of other characters never match.
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#') out += c;
    }
    return out;
}

}  // namespace tallis::FormatPhoneNumber
