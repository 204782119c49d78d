// Display grouping, number class and validity test of arbitrary number texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/numbers/CommonUtil.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "tallis/number/FormatPhoneNumber.h"

// Traps if display grouping alters more than the layout: a shown text that differs from the typed
// one must still reduce to the same digits. The other two calls ignore their answers and just have
// to survive any input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string typed(reinterpret_cast<const char*>(data), size);
    std::string digits = tallis::FormatPhoneNumber::digitNumber(typed);
    std::string shown = FormatPhoneNumber::normalizedChina(typed, digits);
    if (shown != typed && tallis::FormatPhoneNumber::digitNumber(shown) != digits) __builtin_trap();
    (void)FormatPhoneNumber::numberFlag(digits);
    (void)CommonUtil::isValidNormalizedPhoneNumber(typed);
    return 0;
}
