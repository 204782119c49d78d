#pragma once
// What the scheduled server visits (ScheduleInternetVisit) ask of the caller-identification
// helper above them: the activation of this installation. app/shell installs the one
// implementation; read through platform::Client<InstallActivationClient>::get().
#include "platform/base/Client.h"

class InstallActivationClient {
public:
    static constexpr const char* kClientName = "InstallActivationClient";
    virtual ~InstallActivationClient() = default;

    // Activates once per build: new, or an upgrade from an older activated build; on the
    // service-request queue. True when the server took it.
    virtual bool activateForInstallation() = 0;
};
