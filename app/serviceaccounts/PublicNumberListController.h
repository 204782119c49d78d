#pragma once
// The service-account list page and the two fetches that bring the accounts and their new
// messages from the service into the store.
// Stand-in until app/serviceaccounts: the list page with its account rows and its refresh
// (the pages issue); here the page is the skin's background, a titled header bar and its
// back button.
#include <atomic>
#include <cstdint>
#include <string>

#include "app/uikit/pages/FennickViewController.h"

class PublicNumberListController : public FennickViewController {
public:
    PublicNumberListController() { setHeaderTitle("服务号"); }
    std::string className() const override { return "PublicNumberListController"; }

    // The accounts the current user follows (the life-service server's "/fuwuhao/subscribed").
    // Blocks the calling thread; never call it on the main thread.
    static void requestForPublicNumberInfos();
    // New messages, up to `count` (the open-platform server's "/message/query"). Blocks the
    // calling thread.
    static void requestForPublicNumberMsgs(int32_t count);

    // What the list page is to fetch when its view is made: messages alone within 600 s of
    // an account fetch that found accounts, else accounts first.
    enum class Refresh { MessagesOnly, AccountsFirst };
    static Refresh refreshPlan();
    static constexpr int64_t kAccountsFreshSeconds = 600;
    static constexpr const char* kInfosTimeKey = "get_publicnumber_infos_time";
    static constexpr const char* kInfosFetchedKey = "get_publicnumber_infos";

    // Fetches run so far, either kind (tests).
    static int infoRequests();
    static int messageRequests();
    static void resetForTesting();
};
