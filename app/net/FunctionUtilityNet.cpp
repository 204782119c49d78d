/*
 * Answers questions about the device's network and region, and makes simple blocking GET requests.
 * getRemoteTxtContent builds on getRemoteData, which like visitUrl goes through NetworkUtility's
 * synchronous send with the same size cap. The class holds no state of its own; the roaming flags
 * that isInChina reads and writes live in the user defaults.
 */
#include "app/net/FunctionUtilityNet.h"

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/NetworkUtility.h"
#include "app/net/Reachability.h"
#include "app/net/ScheduleInternetVisit.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DeviceNetwork.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpMessage.h"

using platform::Value;

std::string FunctionUtilityNet::networkType() {
    // A number outside 0 to 5 gives an empty string, which differs from "none".
    switch (Reachability::network()) {
    case 0: return "none";
    case 1: return "2g";
    case 2: return "3g";
    case 3: return "4g";
    case 4: return "lte";
    case 5: return "wifi";
    default: return "";
    }
}

std::string FunctionUtilityNet::getIpAddress() {
    auto addresses = platform::DeviceNetwork::interfaceAddresses("en0");
    // When en0 has several addresses, the last one listed wins.
    return addresses.empty() ? "" : addresses.back();
}

std::string FunctionUtilityNet::currentWifiBase() {
    // The first interface that reports a BSSID ends the search; without one the result is empty.
    for (const auto& interface : platform::DeviceNetwork::supportedInterfaces())
        if (auto bssid = platform::DeviceNetwork::currentBSSID(interface)) return *bssid;
    return "";
}

bool FunctionUtilityNet::isInChina() {
    // A set roaming flag decides at once, before the time zone is looked at.
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kInterRoaming)) return false;
    // The zone's own offset and id, not a description text.
    const auto zone = platform::TimeZone::device();
    // Both halves must hold. The offset must be 8 * 3600 = 28800 seconds: Asia/Tokyo, at 32400,
    // fails on it, while Australia/Perth has the offset but fails on the name.
    if (zone.secondsFromGMT(platform::Clock::now()) == 8 * 3600 && zone.name().starts_with("Asia/")) return true;
    // The flag written below keeps this usage record from being sent again each time the test
    // fails.
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kHasRecordUserInterRomaing)) {
        DialerUsageRecord::recordpathValues("USER_INTERNATIONAL_ROAMING", Value::Dictionary{{"intl-roaming", true}});
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kHasRecordUserInterRomaing, true);
    }
    return false;
}

std::optional<std::string> FunctionUtilityNet::getRemoteData(const std::string& url) {
    platform::HttpRequest request;
    request.method = "GET";
    request.url = url;
    request.maxBodyBytes = AppConfiguration::fetchSizeCap();
    platform::HttpResponse response;
    auto body = NetworkUtility::sendSafeSynchronousRequest(request, &response, nullptr);
    // Statuses other than 200 give nothing, even when a body arrived.
    if (!body || response.status != 200) return std::nullopt;
    return body;
}

FunctionUtilityNet::Text FunctionUtilityNet::getRemoteTxtContent(const std::string& url) {
    auto data = getRemoteData(url);
    // Bytes that are not valid UTF-8 count as a failed fetch, so a caller that gets text can rely
    // on its encoding.
    if (!data || !platform::text::isValidUtf8(*data)) return std::nullopt;
    return data;
}

void FunctionUtilityNet::visitUrl(const std::string& url) {
    platform::HttpRequest request;
    request.method = "GET";
    request.url = url;
    request.maxBodyBytes = AppConfiguration::fetchSizeCap();
    // The session token goes only to the application's own hosts, over HTTPS.
    if (AppConfiguration::isServiceHttpsUrl(url)) {
        // Without a token the visit still goes out, just with no Cookie header.
        if (auto token = CalderFeatureExecutor::getToken()) request.headers.set("Cookie", "auth_token=" + *token);
    }
    (void)NetworkUtility::sendSafeSynchronousRequest(request, nullptr, nullptr);  // a visit only: nothing comes back
}

bool FunctionUtilityNet::isTimeUpForEventWithScheduleFirstTimeCountPersistCheck(const UserDefaultsKeyDate& key,
                                                                                double interval, bool firstTimeCount,
                                                                                bool persistCheck) {
    return ScheduleInternetVisit::isTimeUpForEvent(key, platform::Duration(interval), firstTimeCount, persistCheck);
}
