#pragma once
// A dial-pad search hit of a number outside the contacts: the number as shown, the
// part the typed digits matched, and the caller identity when one is cached. The least
// the call-history search fills; the dial-pad search front end completes it.
#include <memory>
#include <string>

#include "platform/base/Utf.h"

class CallerIDInfoModel;

class DialResultModel {
public:
    std::string number;
    platform::text::Range hitNumberInfo;  // UTF-16 units of number
    std::shared_ptr<CallerIDInfoModel> callerID;

    void setHitNumberInfo(platform::text::Range range) { hitNumberInfo = range; }
};
