// Fuzz entry point: numbers and stored names as the offline caller-id databases and
// their users hand them over (lookup form, number key, rotation, name descrambling).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/callerid/PhoneConvertUtil.h"
#include "app/callerid/QueryCallerid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto form = QueryCallerid::normalizedNumber(text); form && QueryCallerid::checkPhone(*form)) {
        const int64_t key = PhoneConvertUtil::NSStringToLong(*form);
        if (key > 0 && PhoneConvertUtil::LongToNSString(key) != *form) __builtin_trap();
    }
    const int32_t step = size ? static_cast<int8_t>(data[0]) * 1000 : 0;
    const std::string rotated = PhoneConvertUtil::shiftStringWithStep(text, step);
    (void)PhoneConvertUtil::reverseString(rotated);
    const std::string name = PhoneConvertUtil::unConfuseName(std::vector<uint8_t>(data, data + size));
    (void)PhoneConvertUtil::confuseName(name);
    return 0;
}
