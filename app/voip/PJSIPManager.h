#pragma once
// The least of the free-call engine's manager that the settings record needs: start the
// SIP stack when the free-call conditions hold, and shut it down. The free-call engine
// grows this class; until then the stack's state is only a flag.
class PJSIPManager {
public:
    // Starts the stack when free calls are switched on ("IS_VOIP_ON"); returns whether
    // the conditions are met.
    static bool checkInit();
    // Shuts the stack down.
    static void destroy();

    static bool isStarted();
    static void resetForTesting();
};
