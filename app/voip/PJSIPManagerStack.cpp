/*
 * Starts, configures and tears down the SIP stack, and keeps it registered while the app is in the
 * background. A start picks an edge from the main thread, then moves to the SIP queue, where the
 * account and its call agent are made first and configured second. One lazily created Stack holds
 * the shared state and outlives each stop, so a later start reuses its queue. A network change
 * tears a running stack down, or marks it for teardown when a call is in progress. The keep-alive
 * timer then either starts a stopped stack or refreshes a running one.
 */
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/voip/testing/ScopedConfigUpdateCheck.h"
#include "app/foundation/analytics/ZVAnalyticAgentUmeng.h"
#include "app/net/Reachability.h"
#include "app/voip/EdgeSelector.h"
#include "app/voip/FreeCallError.h"
#include "app/voip/PJSIPManager.h"
#include "app/presentation/PresentationSystem.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/AppContext.h"
#include "app/net/FunctionUtilityNet.h"
#include "app/voip/VOIPCall.h"
#include "app/voip/VoipUtils.h"
#include "platform/kits/AnalyticsKit.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Timer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/Value.h"
#include "platform/sip/SipQueue.h"
#include "platform/sip/SipCallAgent.h"
#include "platform/sip/SipRegistration.h"
#include "app/voip/PJSIPManagerInternal.h"
#include "platform/base/Mutex.h"

namespace {

constexpr const UserDefaultsKeyText& kInstanceIdKey = UserDefaultsCatalogue::kVoipSipInstanceId;
struct Stack {
    std::unique_ptr<platform::SipQueue> queue;
    // The inverse of isInit(). It is atomic because isInit() reads it from outside the SIP queue,
    // where it is otherwise changed.
    std::atomic<bool> notStarted{true};
    std::atomic<int> registrationStatus{0};
    // SIP queue only:
    std::unique_ptr<platform::SipRegistration> account;
    std::unique_ptr<platform::SipCallAgent> agent;  // calls over the account's connection
    std::string configuredEdgeHost;
    PJSIPManagerInternal::AccountRoute route;
    bool failNextStart = false;
    int adds = 0;
    int addAttempts = 0;
    int modifies = 0;
    bool destroyAfterHangup = false;
};

// Call control's least state; any thread.
platform::Mutex g_callMutex;
// Filled by recordError and emptied by takeRecordedErrors, so each code is handed out once.
std::vector<int> g_recordedErrors GUARDED_BY(g_callMutex);
int g_roamingNotices GUARDED_BY(g_callMutex) = 0;
// Main thread only.
std::shared_ptr<platform::Timer> g_keepAliveHandler;

platform::Mutex g_stackMutex;
Stack* g_stack GUARDED_BY(g_stackMutex) = nullptr;
int g_observer;  // address used as the observer identity
int g_backgroundObserver;
// Makes observeBackgroundEntry register once, however often it is called.
std::atomic<bool> g_observingBackground{false};

// Creates the Stack on first use, under the lock, so two racing first callers get the same one.
// The lock is released on return: it guards the pointer, not the fields, which rely on the SIP
// queue or on being atomic. The reference holds until resetForTesting.
Stack& stack() {
    platform::MutexLock lock(g_stackMutex);
    if (!g_stack) {
        g_stack = new Stack();
        // Stack log lines arrive on the SIP thread, from its first moment: the sink is in
        // place before the thread starts. storeLog keeps them for the call's log.
        platform::setSipStackLogSink([](const std::string& line) { PJSIPManager::storeLog(line); });
        g_stack->queue = std::make_unique<platform::SipQueue>("org.example.dialer.sip");
        auto& nc = platform::NotificationCenter::defaultCenter();
        // Both registrations share one identity, so a single removeObserver call in
        // resetForTesting names them both.
        nc.addObserver(&g_observer, N_REACHABILITY_NETWORK_CHANE, nullptr,
                       [](const platform::Notification&) { PJSIPManager::doWhenNetworkChanged(); });
        nc.addObserver(&g_observer, "N_REFRESH_IS_VOIP_ON", nullptr,
                       [](const platform::Notification&) { PJSIPManager::onVOIPSwitch(); });
    }
    return *g_stack;
}

std::string defaultsString(const UserDefaultsKeyText& key) { return UserDefaultsCatalogue::read(key).value_or(""); }

}  // namespace

platform::SipQueue& PJSIPManager::get_queue() { return *stack().queue; }

// Hands out a reference to a function-local static, so a caller can assign a new domain.
// configAccount reads it when building the URIs, so a change reaches the account at the next
// configuration.
std::string& PJSIPManager::serviceDomain() {
    static std::string domain = "example.test";
    return domain;
}

// Starts from the built-in login and replaces only user and password, so the realm is the built-in
// one in either case. A stored user without a password in the secret store or the defaults falls
// back to the built-in login whole.
RelayLogin PJSIPManager::relayLogin() {
    RelayLogin login = AppConfiguration::builtInRelayLogin();
    const std::string user = defaultsString(kTurnUserKey);
    if (user.empty()) return login;
    std::string password;
    if (auto stored = platform::SecretStore::get(kTurnPasswordSecret)) {
        password = *stored;
    } else {
        password = defaultsString(kTurnPasswordKey);
        // Moved, then the clear copy goes; while the secret store cannot be written the
        // clear copy stays, so nothing is lost.
        if (!password.empty() && platform::SecretStore::set(kTurnPasswordSecret, password)) {
            UserDefaultsCatalogue::remove(kTurnPasswordKey);
            UserDefaultsCatalogue::synchronize();
        }
    }
    // Half a login is none: the built-in one serves.
    if (password.empty()) return login;
    login.user = user;
    login.password = password;
    return login;
}

// An empty user or password clears the stored login, after which relayLogin serves the built-in
// one; the result then tells whether the secret was removed.
bool PJSIPManager::setRelayLogin(const std::string& user, const std::string& password) {
    if (user.empty() || password.empty()) {
        UserDefaultsCatalogue::remove(kTurnUserKey);
        UserDefaultsCatalogue::remove(kTurnPasswordKey);
        UserDefaultsCatalogue::synchronize();
        return platform::SecretStore::remove(kTurnPasswordSecret);
    }
    // The secret goes first: if it cannot be written, the defaults are still untouched and the
    // earlier user name stays.
    if (!platform::SecretStore::set(kTurnPasswordSecret, password)) return false;
    UserDefaultsCatalogue::remove(kTurnPasswordKey);
    UserDefaultsCatalogue::write(kTurnUserKey, user);
    UserDefaultsCatalogue::synchronize();
    return true;
}

void PJSIPManagerInternal::recordError(int code) {
    platform::MutexLock lock(g_callMutex);
    g_recordedErrors.push_back(code);
}

std::vector<int> PJSIPManager::takeRecordedErrors() {
    platform::MutexLock lock(g_callMutex);
    // Reading and emptying happen under one lock, so a code recorded meanwhile lands in this batch
    // or the next, and is neither lost nor given twice.
    return std::exchange(g_recordedErrors, {});
}

// The count is raised in its own scope so that g_callMutex is free again before VOIPCall runs.
void PJSIPManager::alertInternationalRoaming() {
    {
        platform::MutexLock lock(g_callMutex);
        ++g_roamingNotices;
    }
    VOIPCall::alertInternationalRoaming();
}

int PJSIPManager::roamingNoticesQueued() {
    platform::MutexLock lock(g_callMutex);
    return g_roamingNotices;
}

namespace {
// Empty but in tests (testing/ScopedConfigUpdateCheck.h): the presentation library's check.
std::function<void()> g_configUpdateCheck;

void checkConfigUpdate() {
    if (g_configUpdateCheck)
        g_configUpdateCheck();
    else
        PresentationSystem::sharedInstance()->checkUpdateFile();
}
}  // namespace

// Declared for tests in testing/ScopedConfigUpdateCheck.h.
std::function<void()> pjsip_manager::exchangeConfigUpdateCheckForTesting(std::function<void()> check) {
    // After the swap the parameter holds the previous check, which the caller gets back and can
    // put in place again later.
    std::swap(g_configUpdateCheck, check);
    return check;
}

// Hops to the main thread because g_keepAliveHandler belongs to it. The earlier timer is
// invalidated before it is replaced; otherwise each trip to the background would leave one more
// repeating timer running.
void PJSIPManager::onAppEnterBack() {
    if (!platform::isMainThread()) {
        platform::runOnMain([] { onAppEnterBack(); });
        return;
    }
    writeRemainingCallLog();
    if (g_keepAliveHandler) g_keepAliveHandler->invalidate();
    g_keepAliveHandler = platform::Timer::scheduled(platform::Duration(kAppKeepAliveInterval), true,
                                                    [](platform::Timer&) { appKeepAlive(); });
}

void PJSIPManager::appKeepAlive() {
    storeLog("app keep alive");
    if (meetc2cEnvironment()) {
        if (!isInit()) {
            storeLog("pjsip init");
            checkInit();
        } else {
            storeLog("refresh register");
            keepAlive();
        }
        // The key is written only after a notice, so the notice is given once. In China nothing is
        // written, and the place is checked again on the next tick.
        if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipInternationalRoamingReminder) &&
            !FunctionUtilityNet::isInChina()) {
            alertInternationalRoaming();
            UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipInternationalRoamingReminder, true);
        }
    }
    checkConfigUpdate();
    // Once a day the analytics agent starts again (policy 1, the default channel).
    if (FunctionUtilityNet::isTimeUpForEventWithScheduleFirstTimeCountPersistCheck(
            UserDefaultsCatalogue::kIntervalAppActivate, 86400, true, true))
        platform::AnalyticsKit::startWithAppkey(ZVAnalyticAgentUmeng::appKey(), 1, std::nullopt);
}

std::string PJSIPManager::installationInstanceId() {
    std::string id = defaultsString(kInstanceIdKey);
    // A UUID in text form has 36 characters: 32 hex digits and 4 hyphens. A missing id reads as
    // length 0 and is made here too; once written, the same id is returned to later registrations.
    if (id.size() != 36) {
        id = platform::makeRandomUuid();
        UserDefaultsCatalogue::write(kInstanceIdKey, id);
    }
    return id;
}

bool PJSIPManager::isInit() { return !stack().notStarted.load(); }

// Whether or not the stack ever starts.
void PJSIPManager::observeBackgroundEntry() {
    if (g_observingBackground.exchange(true)) return;
    platform::NotificationCenter::defaultCenter().addObserver(
        &g_backgroundObserver, N_APP_DID_ENTER_BACKGROUND, nullptr,
        [](const platform::Notification&) { PJSIPManager::onAppEnterBack(); });
}

// True means that the environment allows the stack, not that it is running: the start goes on
// later on the SIP queue. Callers that need a running stack have to ask isInit().
bool PJSIPManager::checkInit() {
    if (!meetc2cEnvironment()) return false;
    if (!isInit()) chooseAndInit();
    return true;
}

// Off the main thread this blocks until the main thread has run it. The edge is chosen before
// anything is queued because configAccount reads the selector's current host and port.
void PJSIPManager::chooseAndInit() {
    if (!platform::isMainThread()) {
        platform::runOnMainAndWait([] { chooseAndInit(); });
        return;
    }
    EdgeSelector::instance().chooseNewEdge([](int status, const std::string&) {
        // With this status nothing is queued and the stack stays as it was.
        if (status == 2) return;
        get_queue().async([] {
            initInner();
            // Checked again since initInner may have failed. If two starts were queued, the second
            // finds the stack running, skips the start and only configures the account again.
            if (isInit()) configAccount();
        });
    });
}

// Runs on the SIP queue. The started flag is set only after initCaller succeeds, so isInit() does
// not report a half-made stack.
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
    // A requested test failure skips start() altogether, and the flag is cleared next, so it
    // spoils one start only.
    bool ok = !s.failNextStart && account->start();
    s.failNextStart = false;
    if (!ok) {
        storeLog("pjsip error_exit: transport or start failed, -1");
        showErrorAlert(FreeCallErrors::code(FreeCallError::StackFailure));
        return false;
    }
    account->onFinal = [](int status) {
        stack().registrationStatus = status;
        storeLog("registration status: " + std::to_string(status));
    };
    s.agent = std::make_unique<platform::SipCallAgent>(*s.queue);
    s.agent->attach(account->provider());
    PJSIPManagerInternal::attachCallAgent(*s.agent);
    // Stored last, when the agent is attached and has its callbacks, so a non-null account implies
    // an agent ready for calls.
    s.account = std::move(account);
    return true;
}

std::string PJSIPManager::get_sip_proxy() {
    // For a host "edge" this gives "sip:edge:5062;transport=tcp;lr". The lr parameter marks a
    // loose-routing proxy in SIP, which leaves the request's target URI in place.
    return "sip:" + EdgeSelector::instance().currentHost() + ":5062;transport=tcp;lr";
}

std::string PJSIPManager::get_turn_server() {
    auto& e = EdgeSelector::instance();
    return e.currentHost() + ":" + std::to_string(e.currentPort());
}

// Runs on the SIP queue and waits for the main thread once. It fills both the registration's
// configuration and the route that call control reads, so calls use the same edge and relay login
// as the account.
void PJSIPManager::configAccount() {
    auto& s = stack();
    if (!s.account) return;
    std::string name =
        UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterAccountName).value_or(std::string());
    std::string proxy, turn;
    // Host, proxy and relay address are read in one main-thread block, so no other main-thread
    // work can change the edge between them. Capturing locals by reference works because the call
    // waits.
    platform::runOnMainAndWait([&] {
        s.configuredEdgeHost = EdgeSelector::instance().currentHost();
        proxy = get_sip_proxy();
        turn = get_turn_server();
    });
    platform::SipAccountConfig c;
    c.accountUri = "sip:" + name + "@phone." + serviceDomain();
    c.registrarUri = "sip:" + getGroup(name) + "." + serviceDomain();
    c.proxyUri = proxy;
    c.user = name;
    c.password = FunctionUtility::accountSecret().value_or(std::string());
    c.instanceId = installationInstanceId();
    c.userAgent = sip_user_agent(true);
    c.extraHeaders = {{"X-Fennick-Client-Env", VoipUtils::getVoipEnvironmentString()}};
    c.expires = 900;
    c.refreshMargin = 10;
    c.keepAliveInterval = 90;
    const RelayLogin login = relayLogin();
    c.turnServer = turn;
    c.turnUser = login.user;
    c.turnPassword = login.password;
    s.route.accountUri = c.accountUri;
    s.route.proxyUri = proxy;
    s.route.edgeHost = s.configuredEdgeHost;
    // The port is cut from the "host:port" text: "edge:4000" gives 4000. Searching from the right
    // keeps this working for a host that itself contains colons.
    s.route.relay = {s.configuredEdgeHost, uint16_t(std::stoul(turn.substr(turn.rfind(':') + 1))), login.user,
                     login.password, login.realm};
    // Calls come only from the edge the account registered through.
    if (s.agent) s.agent->trustedHost = s.configuredEdgeHost;
    // A non-empty URI means this account object was configured before, so it is modified rather
    // than added. After a teardown and restart the object is new and is added again.
    if (!s.account->config().accountUri.empty()) {
        const bool modified = s.account->configure(c);
        ++s.modifies;
        storeLog(modified ? "account modify result: 0" : "account modify result: -1");
        return;
    }
    // The add is tried a second time before it counts as failed.
    bool added = false;
    for (int attempt = 0; attempt < 2 && !added; ++attempt) {
        // Counts every try, while adds counts successes: a first try that fails and a second that
        // works give addAttempts 2 and adds 1.
        ++s.addAttempts;
        added = s.account->configure(c);
    }
    if (added) {
        ++s.adds;
    } else {
        storeLog("adding account error");
        showErrorAlert(FreeCallErrors::code(FreeCallError::StackFailure));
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

// A running stack is not moved to the new network but torn down; a later checkInit, such as the
// one from the keep-alive timer, chooses an edge again and builds a new one.
void PJSIPManager::doWhenNetworkChanged() {
    checkInit();
    get_queue().async([] {
        storeLog("detect network changed");
        if (callInProgress()) {
            // The call ends first; the stack goes once it has hung up.
            stack().destroyAfterHangup = true;
            showErrorAlert(FreeCallErrors::code(FreeCallError::NetworkChanged));
        } else {
            destroyInner();
        }
    });
}

void PJSIPManager::onVOIPSwitch() {
    get_queue().async([] {
        bool on = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn);
        if (on && !isInit()) {
            // Posted without waiting. Called directly from the SIP queue, chooseAndInit would hold
            // that queue until the main thread had run it.
            platform::runOnMain([] { checkInit(); });
        } else if (!on && isInit()) {
            destroy();
        }
    });
}

// Returns before the teardown has happened. If two calls queue it twice, the second destroyInner
// finds notStarted set and does nothing.
void PJSIPManager::destroy() {
    if (!isInit()) return;
    get_queue().async([] { destroyInner(); });
}

void PJSIPManager::destroyInner() {
    auto& s = stack();
    if (s.notStarted) return;
    s.notStarted = true;
    // The agent goes before the account because it carries calls over the account's connection.
    s.agent.reset();
    s.account.reset();
    storeLog("pjsua_memory destroyed");
    s.configuredEdgeHost.clear();
}

void PJSIPManager::failNextStartForTesting() {
    get_queue().async([] { stack().failNextStart = true; });
}
int PJSIPManager::accountAdds() { return stack().adds; }
int PJSIPManager::accountAddAttempts() { return stack().addAttempts; }
int PJSIPManager::accountModifies() { return stack().modifies; }
int PJSIPManager::registrationStatus() { return stack().registrationStatus.load(); }
std::string PJSIPManager::configuredEdgeHost() { return stack().configuredEdgeHost; }

// The pointer is borrowed: destroyInner frees the agent on the SIP queue, so fetch it there for
// each use and do not keep it.
platform::SipCallAgent* PJSIPManagerInternal::callAgent() { return stack().agent.get(); }
const PJSIPManagerInternal::AccountRoute& PJSIPManagerInternal::route() { return stack().route; }
// Only flips the flag: isInit() turns true while no account or agent is made, so configAccount and
// keepAlive still return early.
void PJSIPManagerInternal::markStartedForTesting() { stack().notStarted = false; }
// Reading clears the request, so one network change during a call leads to one teardown.
bool PJSIPManagerInternal::takeDestroyAfterHangup() { return std::exchange(stack().destroyAfterHangup, false); }

// Detaches the Stack under the lock first, so a later stack() call builds a fresh one. The
// background observer and the timer are dropped even when no Stack was made, since they do not
// depend on it.
void PJSIPManager::resetForTesting() {
    Stack* old;
    {
        platform::MutexLock lock(g_stackMutex);
        old = g_stack;
        g_stack = nullptr;
    }
    if (g_observingBackground.exchange(false))
        platform::NotificationCenter::defaultCenter().removeObserver(&g_backgroundObserver);
    if (g_keepAliveHandler) g_keepAliveHandler->invalidate();
    g_keepAliveHandler.reset();
    if (!old) return;
    platform::NotificationCenter::defaultCenter().removeObserver(&g_observer);
    platform::setSipStackLogSink(nullptr);
    {
        platform::MutexLock lock(g_callMutex);
        g_recordedErrors.clear();
        g_roamingNotices = 0;
    }
    // Works on the captured pointer, because stack() would now create a new Stack. The agent and
    // account are released on their own queue, as in destroyInner.
    old->queue->async([old] {
        PJSIPManagerInternal::resetCalls();
        old->agent.reset();
        old->account.reset();
    });
    // Lets the queued teardown run before the queue and the Stack it uses are deleted.
    platform::pumpUntilIdle();
    old->queue.reset();
    delete old;
}
