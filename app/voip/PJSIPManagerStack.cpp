#include <atomic>
#include <memory>

#include "app/net/Reachability.h"
#include "app/voip/EdgeSelector.h"
#include "app/voip/PJSIPManager.h"
#include "app/voip/VoipUtils.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/sip/SipQueue.h"
#include "platform/sip/SipRegistration.h"
#include "platform/base/Mutex.h"

namespace {

constexpr const char* kInstanceIdKey = "VOIP_SIP_INSTANCE_ID";

struct Stack {
    std::unique_ptr<platform::SipQueue> queue;
    std::atomic<bool> notStarted{true};
    // SIP queue only:
    std::unique_ptr<platform::SipRegistration> account;
    std::string configuredEdgeHost;
    bool failNextStart = false;
    int adds = 0;
    int modifies = 0;
};

platform::Mutex g_mutex;
Stack* g_stack GUARDED_BY(g_mutex) = nullptr;
int g_observer;  // address used as the observer identity

Stack& stack() {
    platform::MutexLock lock(g_mutex);
    if (!g_stack) {
        g_stack = new Stack();
        g_stack->queue = std::make_unique<platform::SipQueue>("org.example.dialer.sip");
        auto& nc = platform::NotificationCenter::defaultCenter();
        nc.addObserver(&g_observer, N_REACHABILITY_NETWORK_CHANE, nullptr,
                       [](const platform::Notification&) { PJSIPManager::doWhenNetworkChanged(); });
        nc.addObserver(&g_observer, "N_REFRESH_IS_VOIP_ON", nullptr,
                       [](const platform::Notification&) { PJSIPManager::onVOIPSwitch(); });
    }
    return *g_stack;
}

std::string defaultsString(const char* key) {
    auto v = platform::UserDefaults::standard()->objectForKey(key);
    return v.isString() ? v.stringValue() : std::string();
}

}  // namespace

platform::SipQueue& PJSIPManager::get_queue() { return *stack().queue; }

std::string& PJSIPManager::serviceDomain() {
    static std::string domain = "example.test";
    return domain;
}

std::function<std::string()>& PJSIPManager::passwordSource() {
    static std::function<std::string()> f = [] { return std::string(); };
    return f;
}

std::function<void(int)>& PJSIPManager::showErrorAlert() {
    static std::function<void(int)> f = [](int) {};
    return f;
}

std::string PJSIPManager::installationInstanceId() {
    auto defaults = platform::UserDefaults::standard();
    std::string id = defaultsString(kInstanceIdKey);
    if (id.size() != 36) {
        id = platform::makeRandomUuid();
        defaults->setObjectForKey(platform::Value(id), kInstanceIdKey);
    }
    return id;
}

bool PJSIPManager::isInit() { return !stack().notStarted.load(); }

bool PJSIPManager::checkInit() {
    if (!meetc2cEnvironment()) return false;
    if (!isInit()) chooseAndInit();
    return true;
}

void PJSIPManager::chooseAndInit() {
    if (!platform::isMainThread()) {
        platform::runOnMainAndWait([] { chooseAndInit(); });
        return;
    }
    EdgeSelector::instance().chooseNewEdge([](int status, const std::string&) {
        if (status == 2) return;
        get_queue().async([] {
            initInner();
            if (isInit()) configAccount();
        });
    });
}

void PJSIPManager::initInner() {
    auto& s = stack();
    if (!s.notStarted) return;
    storeLog("going to init pjsip");
    if (!initCaller()) {
        // Not started: drop what was made so that the next checkInit starts afresh.
        s.account.reset();
        return;
    }
    s.notStarted = false;
}

bool PJSIPManager::initCaller() {
    auto& s = stack();
    if (s.account) return true;
    auto account = std::make_unique<platform::SipRegistration>(*s.queue);
    bool ok = !s.failNextStart && account->start();
    s.failNextStart = false;
    if (!ok) {
        storeLog("pjsip error_exit: transport or start failed, -1");
        showErrorAlert()(3002);
        return false;
    }
    s.account = std::move(account);
    return true;
}

std::string PJSIPManager::get_sip_proxy() {
    return "sip:" + EdgeSelector::instance().currentHost() + ":5062;transport=tcp;lr";
}

std::string PJSIPManager::get_turn_server() {
    auto& e = EdgeSelector::instance();
    return e.currentHost() + ":" + std::to_string(e.currentPort());
}

void PJSIPManager::configAccount() {
    auto& s = stack();
    if (!s.account) return;
    std::string name = defaultsString("VOIP_REGISTER_ACCOUNT_NAME");
    std::string proxy;
    platform::runOnMainAndWait([&] {
        s.configuredEdgeHost = EdgeSelector::instance().currentHost();
        proxy = get_sip_proxy();
    });
    platform::SipAccountConfig c;
    c.accountUri = "sip:" + name + "@phone." + serviceDomain();
    c.registrarUri = "sip:" + getGroup(name) + "." + serviceDomain();
    c.proxyUri = proxy;
    c.user = name;
    c.password = passwordSource()();
    c.instanceId = installationInstanceId();
    c.userAgent = sip_user_agent(true);
    c.extraHeaders = {{"X-Fennick-Client-Env", VoipUtils::getVoipEnvironmentString()}};
    c.expires = 900;
    c.refreshMargin = 10;
    bool existing = !s.account->config().accountUri.empty();
    s.account->configure(c);
    if (existing) {
        ++s.modifies;
        storeLog("account modify result: 0");
    } else {
        ++s.adds;
    }
}

void PJSIPManager::keepAlive() {
    get_queue().async([] {
        auto& s = stack();
        if (!s.account) return;
        storeLog("going to set registration");
        s.account->refresh();
    });
}

void PJSIPManager::doWhenNetworkChanged() {
    checkInit();
    get_queue().async([] {
        storeLog("detect network changed");
        destroyInner();
    });
}

void PJSIPManager::onVOIPSwitch() {
    get_queue().async([] {
        bool on = platform::UserDefaults::standard()->objectForKey("IS_VOIP_ON").boolValue();
        if (on && !isInit()) {
            platform::runOnMain([] { checkInit(); });
        } else if (!on && isInit()) {
            destroy();
        }
    });
}

void PJSIPManager::destroy() {
    if (!isInit()) return;
    get_queue().async([] { destroyInner(); });
}

void PJSIPManager::destroyInner() {
    auto& s = stack();
    if (s.notStarted) return;
    s.notStarted = true;
    s.account.reset();
    storeLog("pjsua_memory destroyed");
    s.configuredEdgeHost.clear();
}

void PJSIPManager::failNextStartForTesting() {
    get_queue().async([] { stack().failNextStart = true; });
}
int PJSIPManager::accountAdds() { return stack().adds; }
int PJSIPManager::accountModifies() { return stack().modifies; }
std::string PJSIPManager::configuredEdgeHost() { return stack().configuredEdgeHost; }

void PJSIPManager::resetForTesting() {
    Stack* old;
    {
        platform::MutexLock lock(g_mutex);
        old = g_stack;
        g_stack = nullptr;
    }
    if (!old) return;
    platform::NotificationCenter::defaultCenter().removeObserver(&g_observer);
    old->queue->async([old] { old->account.reset(); });
    platform::pumpUntilIdle();
    old->queue.reset();
    delete old;
}
