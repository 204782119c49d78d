#pragma once
// The calls a device's dialler was handed, read as the device sees them: the dial links
// opened, and the pending call record the latest call left. For tests of the layers that
// place calls. Header-only.
#include <cstdint>
#include <string>
#include <vector>

#include "app/calllog/CallLog.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/foundation/UserDefaultsManager.h"
#include "platform/telephony/CallCenter.h"
#include "platform/ui/EventInjector.h"

namespace dialled_calls {

// A user past the first call: no first-call offer or notice comes between a call and its
// dial link.
inline void skipFirstCallOffer() {
    for (const char* key : {"VOIP_FIRST_CALL", "VOIP_FIRST_CALL_FRIEND"})
        UserDefaultsManager::setBoolValueForKey(true, key);
}

// The numbers handed to the dialler so far (the dial links without their scheme), once
// the call path's short wait has passed on the fake clock.
inline std::vector<std::string> numbers() {
    platform::EventInjector::advanceClock(0.5);
    std::vector<std::string> out;
    for (const auto& link : platform::DialLinks::opened()) {
        const auto scheme = link.url.find("://");
        out.push_back(scheme == std::string::npos ? link.url : link.url.substr(scheme + 3));
    }
    return out;
}

// The person of the latest call handed over, from its pending call record; -2 for none.
inline int32_t lastPerson() {
    auto pending = CallLog::pendingCallLog();
    return pending ? pending->personID : -2;
}

}  // namespace dialled_calls
