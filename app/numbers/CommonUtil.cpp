/*
 * Tests the number against one pattern anchored at both ends: "95123" passes, while "951234" fits
 * no listed length and fails.
 */
#include "app/numbers/CommonUtil.h"

#include "platform/foundation/Regex.h"

bool CommonUtil::isValidNormalizedPhoneNumber(const std::string& normalizedNumber) {
    static const platform::Regex kValid(
        "^((\\+86\\d{7,11})|((400|800)\\d{7})|(1010\\d{4})|(95\\d{3})|(95\\d{6})|(96\\d{3})|(114)|(116114)|"
        "(111\\d{2})|(100\\d{2})|(12\\d{3})|(\\d{7,8}))$");
    return !kValid.allMatches(normalizedNumber).empty();
}
