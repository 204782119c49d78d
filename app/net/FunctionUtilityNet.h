#pragma once
#include "app/foundation/UserDefaultsCatalogue.h"
// The network helpers of FunctionUtility: the network type, address and Wi-Fi base, the
// in-China test, plain fetches and visits, and the due test of time-gated jobs.
//
// Class operations only; the fetches block the calling thread.
#include <optional>
#include <string>

class FunctionUtilityNet {
public:
    using Text = std::optional<std::string>;

    // "none", "2g", "3g", "4g", "lte" or "wifi".
    static std::string networkType();
    static std::string getIpAddress();
    static std::string currentWifiBase();
    static bool isInChina();

    // Body of a plain GET when the status is 200 (capped in size), else nothing.
    [[nodiscard]] static std::optional<std::string> getRemoteData(const std::string& url);
    static Text getRemoteTxtContent(const std::string& url);
    // A GET whose answer is not used. The session cookie goes only to the application's
    // own service hosts over HTTPS.
    static void visitUrl(const std::string& url);

    // Time-gated jobs: whether the job under the key is due now.
    static bool isTimeUpForEventWithScheduleFirstTimeCountPersistCheck(const UserDefaultsKeyDate& key, double interval,
                                                                       bool firstTimeCount, bool persistCheck);
};
