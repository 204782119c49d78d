/*
 * Refreshes account figures on the service queue and broadcasts which of them came back. A refresh
 * fills a Change as its queries answer, tell() packs it into a dictionary and posts it from the
 * main thread, and changeOf() unpacks that dictionary for an observer. The keys written in tell()
 * and read in changeOf() must therefore stay the same. The history refresh goes through
 * ScheduleInternetVisit instead and posts nothing here.
 */
#include "app/account/VoipAccountStore.h"

#include <memory>

#include "calder/ServiceResult.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/net/ServerRecords.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/NotificationCenter.h"

using platform::Value;

namespace {

// Tells the observers on the main thread; the service queue waits until they have read it.
void tell(VoipAccountStore::Change change) {
    Value::Dictionary info{
        {"minutes", Value(change.minutes)}, {"traffic", Value(change.traffic)}, {"state", Value(change.state)}};
    // The key is left out when there is no photo, so changeOf() gives back an empty optional
    // rather than an empty string.
    if (change.photo) info.emplace("photo", Value(*change.photo));
    platform::Queue::main()->sync([info = Value(std::move(info))] {
        platform::NotificationCenter::defaultCenter().post(VoipAccountStore::kChanged, nullptr, info);
    });
}

}  // namespace

void VoipAccountStore::refreshMinutes() {
    CalderFeatureExecutor::getQueue()->async([] {
        Change change;
        change.minutes =
            CalderFeatureExecutor::queryVOIPAccountInfo().resultCode == calder::code(calder::ServiceResult::Success);
        tell(change);
    });
}

void VoipAccountStore::refreshMinutesHistory() { ScheduleInternetVisit::getStreamHistory(false, true, false); }

void VoipAccountStore::refreshCentre(int state) {
    CalderFeatureExecutor::getQueue()->async([state] {
        Change change;
        change.state = state;
        change.minutes =
            CalderFeatureExecutor::queryVOIPAccountInfo().resultCode == calder::code(calder::ServiceResult::Success);
        // State 3 asks for the bonus; other states leave `traffic` false and run the new-traffic
        // check below, whose answer is not part of the change.
        if (state == 3) change.traffic = CalderFeatureExecutor::getFlowAccount();
        if (auto profile = CalderFeatureExecutor::getPersonProfile()) change.photo = profile->photoUrl;
        if (state != 3) (void)CalderFeatureExecutor::isTrafficNew();
        tell(change);
    });
}

// Each value is taken only if it has the expected type; otherwise the field keeps its default, so
// a photo that was not sent stays unset.
VoipAccountStore::Change VoipAccountStore::changeOf(const Value& userInfo) {
    Change change;
    change.minutes = userInfo["minutes"].isBool() && userInfo["minutes"].boolValue();
    change.traffic = userInfo["traffic"].isBool() && userInfo["traffic"].boolValue();
    if (userInfo["photo"].isString()) change.photo = userInfo["photo"].stringValue();
    if (userInfo["state"].isNumber()) change.state = userInfo["state"].intValue();
    return change;
}
