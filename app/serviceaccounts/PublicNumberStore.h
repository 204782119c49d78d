#pragma once
// The service accounts kept fresh from the service: the fetches that bring the followed
// accounts, their new messages and a thread's older messages into the store
// (PublicNumberProvider). The fetches block; the refreshes run them off the main thread.
// After every fetch, answered or not, `kChanged` is posted on the main thread so that pages
// showing the store read it again; pages fetch nothing themselves.
#include <cstdint>
#include <functional>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/serviceaccounts/PublicNumberMessage.h"

class PublicNumberStore {
public:
    // Posted on the main thread after each fetch (no object, no user info).
    static constexpr const char* kChanged = "N_PUBLIC_NUMBER_STORE_CHANGED";

    // The accounts the current user follows (the life-service server's "/fuwuhao/subscribed").
    // Blocks the calling thread; never call it on the main thread.
    static void fetchAccounts();
    // New messages, up to `count` (the open-platform server's "/message/query"). Blocks the
    // calling thread.
    static void fetchMessages(int32_t count);

    // What the list page's refresh fetches: messages alone within 600 s of an account fetch
    // that found accounts, else accounts first.
    enum class Refresh { MessagesOnly, AccountsFirst };
    static Refresh refreshPlan();
    static constexpr int64_t kAccountsFreshSeconds = 600;
    static constexpr const UserDefaultsKeyInt& kInfosTimeKey = UserDefaultsCatalogue::kGetPublicnumberInfosTime;
    static constexpr const UserDefaultsKeyBool& kInfosFetchedKey = UserDefaultsCatalogue::kGetPublicnumberInfos;
    // The list page's refresh, off the main thread: by the refresh plan, then five messages.
    static void refresh();
    // Off the main thread: the accounts, then up to `count` new messages; `then` runs on the
    // main thread after both (and after their `kChanged`).
    static void refreshAll(int32_t count, std::function<void()> then = {});

    // How a fetch of a thread's older messages ended.
    enum class Older {
        NoReply,      // no 2xx reply with a body, or its messages could not be stored
        NothingSent,  // a reply without messages
        Stored,       // the reply's messages were stored before the asked message
    };
    // Off the main thread: up to `count` messages of `first`'s account older than `first`,
    // stored against it; `done` runs on the main thread (after `kChanged`).
    static void fetchOlder(const PublicNumberMessage& first, int32_t count, std::function<void(Older)> done);

    // Fetches run so far, either kind (tests).
    static int infoRequests();
    static int messageRequests();
    static void resetForTesting();
};
