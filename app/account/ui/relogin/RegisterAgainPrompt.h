#pragma once
// The prompt asking a logged-in user to log in again. The free-call engine's VOIPCall
// offers it to the rest of the application; the re-login flow, below the engine, calls it
// here.
#include <functional>

class RegisterAgainPrompt {
public:
    // Main thread. Logged in: an alert "voip_need_register_again" with "Cancel" and "Ok"
    // that runs the matching block; not logged in: nothing shows and no block runs.
    static void show(std::function<void()> okBlock, std::function<void()> cancelBlock);
};
