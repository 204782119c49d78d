#pragma once
// The least of the scheduled network jobs that the settings record needs: the request to
// check the free-call configuration files. The network glue gives it its work; until
// then each request is only counted.
class ScheduleInternetVisit {
public:
    // Refreshes the edge-server list and the error-correction configuration of the
    // free-call engine (at once when forced, else by their time gates).
    static void checkVoipConfigFiles(bool force);
    // Asks for a fresh reward history (free minutes and/or data traffic); counted until
    // the launch network jobs bring it.
    static void getStreamHistory(bool needVoip, bool onlyVoip, bool onlyFlow);
    static int streamHistoryRequests();

    // Requests so far and the force flag of the last one (tests).
    static int voipConfigChecks();
    static bool lastVoipConfigCheckForced();
    static void resetForTesting();
};
