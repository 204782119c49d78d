#pragma once
// The free-call account kept fresh from the service: the minutes (the account query stores
// the balance and the month's expiring minutes), and for the personal centre the traffic
// bonus and the profile. The queries block, so they run on the service queue; the values
// are stored in the user defaults as the queries answer, and `kChanged` tells the pages on
// the main thread what came back (the queue waits until they have read it). Pages ask for a
// refresh, observe `kChanged` and fetch nothing themselves.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class VoipAccountStore {
public:
    // Posted on the main thread after each refresh, answered or not. Its user info holds
    // "minutes" (true: the balance was stored), "traffic" (true: the traffic bonus was
    // stored), "photo" (the profile's picture name, when a profile came back) and "state"
    // (the account state the refresh was asked for).
    static constexpr const char* kChanged = "N_VOIP_ACCOUNT_STORE_CHANGED";

    // The balance alone.
    static void refreshMinutes();
    // The minutes' bonus history (at most every six hours; its events raise the free-call
    // page's header dot).
    static void refreshMinutesHistory();
    // The personal centre's figures for an account state (2: logged in, 3: logged in with a
    // traffic account): the balance, the profile, and the traffic bonus (state 3) or the
    // check for new traffic (state 2).
    static void refreshCentre(int state);

    // What a `kChanged` told.
    struct Change {
        bool minutes = false;
        bool traffic = false;
        std::optional<std::string> photo;
        int state = 0;
    };
    static Change changeOf(const platform::Value& userInfo);
};
