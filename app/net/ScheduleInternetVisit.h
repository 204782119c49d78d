#pragma once
// The least of the scheduled network jobs that the settings record needs: the request to
// check the free-call configuration files. The network glue gives it its work; until
// then each request is only counted.
class ScheduleInternetVisit {
public:
    // Refreshes the edge-server list and the error-correction configuration of the
    // free-call engine (at once when forced, else by their time gates).
    static void checkVoipConfigFiles(bool force);

    // Requests so far and the force flag of the last one (tests).
    static int voipConfigChecks();
    static bool lastVoipConfigCheckForced();
    static void resetForTesting();
};
