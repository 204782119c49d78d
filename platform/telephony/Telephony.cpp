/*
 * Keeps the simulated SIM's carrier as a shared immutable object behind g_mutex. A change swaps
 * the pointer instead of editing the object, so a caller still holding an earlier result of
 * carrier() keeps a consistent snapshot. NetworkInfo stores nothing and asks Telephony on each
 * call.
 */
#include "platform/telephony/Telephony.h"

#include "platform/base/Mutex.h"
#include "platform/foundation/NotificationCenter.h"

namespace platform {

namespace {
Mutex g_mutex;
std::shared_ptr<const Carrier>& slot() REQUIRES(g_mutex) {
    static std::shared_ptr<const Carrier> c = std::make_shared<Carrier>(Telephony::defaultCarrier());
    return c;
}
}  // namespace

Carrier Telephony::defaultCarrier() {
    Carrier c;
    c.carrierName = "中国移动";
    c.mobileCountryCode = "460";
    c.mobileNetworkCode = "00";
    c.isoCountryCode = "cn";
    return c;
}

std::shared_ptr<const Carrier> Telephony::carrier() {
    MutexLock lock(g_mutex);
    return slot();
}

void Telephony::setCarrier(std::optional<Carrier> carrier) {
    Value::Dictionary info;
    {
        MutexLock lock(g_mutex);
        slot() = carrier ? std::make_shared<const Carrier>(*carrier) : nullptr;
        // An unset field gets no key. A change in isoCountryCode or allowsVOIP alone still posts,
        // but neither value is in the payload.
        if (carrier) {
            if (carrier->mobileCountryCode) info["mobileCountryCode"] = *carrier->mobileCountryCode;
            if (carrier->mobileNetworkCode) info["mobileNetworkCode"] = *carrier->mobileNetworkCode;
            if (carrier->carrierName) info["carrierName"] = *carrier->carrierName;
        }
    }
    // Posted once the lock scope has ended, so an observer can call carrier() without finding
    // g_mutex still held by this thread.
    NotificationCenter::defaultCenter().post(kCarrierDidChangeNotification, nullptr, Value(std::move(info)));
}

void Telephony::resetToDefaults() {
    MutexLock lock(g_mutex);
    slot() = std::make_shared<const Carrier>(defaultCarrier());
}

std::shared_ptr<const Carrier> NetworkInfo::subscriberCellularProvider() const { return Telephony::carrier(); }

}  // namespace platform
