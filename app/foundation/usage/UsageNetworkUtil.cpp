/*
 * Asks the platform how the usage server can be reached and maps the answer to this class's own
 * status numbers. Only the host part of the address is looked up; a missing target or unreadable
 * flags count as not reachable.
 */
#include "app/foundation/usage/UsageNetworkUtil.h"

#include "app/foundation/usage/UsageLog.h"
#include "app/foundation/usage/UsageRecorder.h"
#include "platform/net/ReachabilitySource.h"

int UsageNetworkUtil::netStatus() {
    auto assist = UsageRecorder::sAssist();
    std::string address = assist ? assist->getServerAddress() : UsageAssist::kDefaultServerAddress;
    std::string host = address.substr(0, address.find('/'));
    auto target = platform::ReachabilityTarget::forHostName(host);
    uint32_t flags = 0;
    int status = target && target->getFlags(flags) ? platform::networkStatusForFlags(flags) : NotReachable;
    if (status == platform::ReachableViaWWAN) {
        usageLog("net info: mobi");
        return Mobile;
    }
    if (status == platform::ReachableViaWiFi) {
        usageLog("net info: wifi");
        return WiFi;
    }
    usageLog("net info: none");
    return NotReachable;
}
