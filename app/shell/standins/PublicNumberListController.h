#pragma once
// The service-account list page, least form: a plain page, and the two synchronous
// refreshes, which only count their runs until the service-account client exists.
// The refreshes run off the main thread.
#include "platform/ui/ViewController.h"

class PublicNumberListController : public platform::ViewController {
public:
    std::string className() const override { return "PublicNumberListController"; }
    static void requestForPublicNumberInfos();
    static void requestForPublicNumberMsgs(int count);
    // Runs so far (tests).
    static int infoRequests();
    static int messageRequests();
    static void resetForTesting();
};
