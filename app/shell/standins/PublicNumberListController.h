#pragma once
// Stand-in until app/serviceaccounts: the service-account list and its client.
// The service-account list page, least form: the skin's background, a titled header bar
// and its back button, and the two synchronous refreshes, which only count their runs
// until the service-account client exists. The refreshes run off the main thread.
#include "app/uikit/pages/FennickViewController.h"

class PublicNumberListController : public FennickViewController {
public:
    PublicNumberListController() { setHeaderTitle("服务号"); }
    std::string className() const override { return "PublicNumberListController"; }
    static void requestForPublicNumberInfos();
    static void requestForPublicNumberMsgs(int count);
    // Runs so far (tests).
    static int infoRequests();
    static int messageRequests();
    static void resetForTesting();
};
