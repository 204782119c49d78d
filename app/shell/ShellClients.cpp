#include "app/shell/ShellClients.h"

#include <mutex>

#include "app/foundation/settings/FreeCallEngineClient.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/voip/PJSIPManager.h"
#include "platform/base/Client.h"

namespace {

// The settings record and the login contract start and stop the free-call engine; the
// free-call switch asks for the free-call configuration files anew.
class ShellFreeCallEngine final : public FreeCallEngineClient {
public:
    bool startEngine() override { return PJSIPManager::checkInit(); }
    void stopEngine() override { PJSIPManager::destroy(); }
    void freeCallSwitchChanged() override { ScheduleInternetVisit::checkVoipConfigFiles(true); }
};

template <class Interface, class Implementation>
void installOne() {
    static Implementation client;
    platform::Client<Interface>::install(client);
}

}  // namespace

void ShellClients::install() {
    static std::once_flag once;
    std::call_once(once, [] { installOne<FreeCallEngineClient, ShellFreeCallEngine>(); });
}

std::vector<std::string> ShellClients::missing() { return platform::ClientRegistry::missing(); }
