#include "tallis/number/FormatPhoneNumber.h"

namespace tallis::FormatPhoneNumber {

std::string digitNumber(std::string_view text) {
    std::string out(text);
    size_t kept = 0;
    // Only ASCII characters are kept, so bytes of other characters never match.
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#') out[kept++] = c;
    }
    out.resize(kept);
    return out;
}

}  // namespace tallis::FormatPhoneNumber
