#pragma once
// The least of the free-call engine's call class that the re-login flow needs: the
// prompt asking a logged-in user to log in again.
#include <functional>

class VOIPCall {
public:
    // Main thread. Logged in: an alert "voip_need_register_again" with "Cancel" and "Ok"
    // that runs the matching block; not logged in: nothing shows and no block runs.
    static void needToRegisterAgainWithOkBlockCancelBlock(std::function<void()> okBlock,
                                                          std::function<void()> cancelBlock);
};
