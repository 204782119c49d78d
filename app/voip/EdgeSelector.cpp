/*
 * Picks the server for free calls by timing STUN answers over UDP and stores the choice in a user
 * default. prepareEdge first probes the current edge; silence until the timer fires leads to a
 * full round, where the listed servers get several probes and a decision timer ranks the answers.
 * Both stages share one socket, one check timer and one callback queue, and currentEdgeChecking_
 * tells which stage an answer belongs to. Outcomes meet in notify, which hands over status and log
 * and leaves the object idle.
 */
#include "app/voip/EdgeSelector.h"
#include "app/voip/testing/ScopedEdgeSystemLog.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/net/Reachability.h"
#include "app/net/FunctionUtilityNet.h"
#include "app/voip/EdgeSelectPara.h"
#include "app/voip/VoipUtils.h"
#include "platform/base/Log.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Timer.h"
#include "platform/foundation/Value.h"
#include "platform/net/AsyncUdpSocket.h"
#include "platform/sip/Stun.h"
#include "platform/base/Mutex.h"

namespace {

constexpr uint32_t kBackupPort = 3478;

platform::Mutex g_instanceMutex;
std::unique_ptr<EdgeSelector> g_instance GUARDED_BY(g_instanceMutex);

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// A Binding Success Response with the magic cookie; answers its transaction id.
bool bindingSuccessId(const std::string& d, std::string& id) {
    // The STUN header takes 20 bytes, with the transaction id at 8 to 19. Requiring more than that
    // keeps the fixed offsets below within the data.
    if (d.size() <= 20) return false;
    if (uint8_t(d[0]) != 0x01 || uint8_t(d[1]) != 0x01) return false;
    if (platform::stun::get32(d, 4) != platform::stun::kCookie) return false;
    id = d.substr(8, 12);
    return true;
}

}  // namespace

EdgeSelector& EdgeSelector::instance() {
    platform::MutexLock lock(g_instanceMutex);
    if (!g_instance) g_instance = std::make_unique<EdgeSelector>();
    return *g_instance;
}

// Destroys the object, so a reference obtained earlier from instance() must not be used
// afterwards.
void EdgeSelector::resetInstance() {
    platform::MutexLock lock(g_instanceMutex);
    g_instance.reset();
}

std::vector<std::string>& EdgeSelector::backupHosts() {
    // Placeholders of the deployment's four backup edges.
    static std::vector<std::string> hosts = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
    return hosts;
}

namespace {
// Empty but in tests (testing/ScopedEdgeSystemLog.h): the system log.
std::function<void(const std::string&)> g_edgeSystemLog;
}  // namespace

// Declared for tests in testing/ScopedEdgeSystemLog.h.
std::function<void(const std::string&)> edge_selector::exchangeSystemLogForTesting(
    std::function<void(const std::string&)> sink) {
    std::swap(g_edgeSystemLog, sink);
    return sink;
}

void EdgeSelector::systemLog(const std::string& line) {
    if (g_edgeSystemLog)
        g_edgeSystemLog(line);
    else
        platform::logLine(platform::LogLevel::Info, line);
}

EdgeSelector::EdgeSelector() : rng_(std::random_device{}()), alive_(std::make_shared<bool>(true)) {
    backups_ = backupHosts();
    notifyBlocks_.reserve(3);
    const auto url = UserDefaultsCatalogue::read(VOIP_HOST_URL);
    if (url && !url->empty()) {
        const std::string& s = *url;
        auto colon = s.find(':');
        currentHost_ = s.substr(0, colon);
        // The text has the form setEdge writes. For "edge:3478" colon is 4, giving host "edge" and
        // port 3478; without a colon the whole text is the host and the port is 0.
        currentPort_ = colon == std::string::npos ? 0 : uint32_t(std::strtoul(s.c_str() + colon + 1, nullptr, 10));
    } else {
        randomChooseFromTheBackup();
    }
}

EdgeSelector::~EdgeSelector() {
    stopCheckTimer();
    cancelRounds();
    if (socket_) socket_->close();
}

std::string EdgeSelector::constructData() {
    return platform::stun::header(platform::stun::kBindingRequest, 0, platform::stun::newTxid());
}

// Creates the socket once and reuses it until notify drops it. The handlers hold a weak reference
// to alive_, which expires with the object, and test it before touching this.
bool EdgeSelector::initMainSocket() {
    if (socket_) return true;
    socket_ = platform::AsyncUdpSocket::create(platform::Queue::main());
    std::weak_ptr<bool> alive = alive_;
    socket_->onReceive = [this, alive](const platform::Datagram& d) {
        if (!alive.expired()) onDatagram(d);
    };
    socket_->onSendFailed = [this, alive](long tag) {
        if (!alive.expired()) onSendFailed(tag);
    };
    (void)socket_->bind();  // an unbound socket does not receive: beginReceiving says so
    return socket_->beginReceiving();
}

void EdgeSelector::appendLog(const std::string& line, bool alsoSystem) {
    log_ += line;
    if (alsoSystem) {
        std::string l = line;
        while (!l.empty() && l.back() == '\n') l.pop_back();
        systemLog(l);
    }
}

// Off the main thread the request is refused and its callback is not queued, so it is never told.
// If a check or round is already running, the callback joins it and receives that result.
void EdgeSelector::prepareEdge(Callback callback) {
    if (!platform::isMainThread()) {
        systemLog("ERROR: not calling prepareEdge on MainThread!!!!!!!!!");
        return;
    }
    if (callback) notifyBlocks_.push_back(std::move(callback));
    if (checkTimer_) {
        systemLog("Already on edge preparing, just wait");
        return;
    }
    log_.clear();
    initMainSocket();
    appendLog(format("testing current edge: %s\n", currentHost_.c_str()));
    const double timeout = Reachability::network() < 2 ? 2.0 : 1.0;
    std::string probe = constructData();
    currentCheckId_ = probe.substr(8, 12);
    currentEdgeChecking_ = true;
    std::weak_ptr<bool> alive = alive_;
    checkTimer_ = platform::Timer::scheduled(platform::Duration(timeout), false, [this, alive](platform::Timer&) {
        if (!alive.expired()) timeUpForCurrentEdgeCheck();
    });
    // Tag -1 marks this probe, so onSendFailed ignores its failure and the timer alone settles the
    // check.
    socket_->sendTo(currentHost_, static_cast<uint16_t>(currentPort_ % 65536), probe, -1);
}

void EdgeSelector::timeUpForCurrentEdgeCheck() {
    // The timer must be gone before chooseNewEdge, which takes a set checkTimer_ for a running
    // round and would return without starting one.
    stopCheckTimer();
    if (!currentEdgeChecking_) return;
    currentEdgeChecking_ = false;
    currentCheckId_.clear();
    systemLog("do not receive udp packet back");
    appendLog(format("the current edge: %s can't be reached in 1 second\n", currentHost_.c_str()), false);
    chooseNewEdge();
}

void EdgeSelector::chooseNewEdge(Callback callback) {
    if (!platform::isMainThread()) {
        systemLog("ERROR: not calling prepareEdge on MainThread!!!!!!!!!");
        return;
    }
    if (callback) notifyBlocks_.push_back(std::move(callback));
    chooseNewEdge();
}

void EdgeSelector::chooseNewEdge() {
    if (!platform::isMainThread()) {
        systemLog("ERROR: not calling prepareEdge on MainThread!!!!!!!!!");
        return;
    }
    if (currentEdgeChecking_) {
        // A round asked for during a check of the current edge takes the check over;
        // its callbacks are told by the round.
        currentEdgeChecking_ = false;
        currentCheckId_.clear();
        stopCheckTimer();
    }
    if (checkTimer_) return;  // a round is running; it tells the queued callbacks
    startRound();
}

// Skips entries that are not dictionaries. A dictionary lacking a key is kept, with an empty
// address or a 0 for port or group.
std::vector<EdgeSelector::Server> EdgeSelector::readServers() const {
    std::vector<Server> out;
    const auto list = UserDefaultsCatalogue::read(VOIP_EDGE_SERVERS);
    if (!list) return out;
    for (const auto& entry : *list) {
        if (!entry.isDictionary()) continue;
        const auto& d = entry.dictionaryValue();
        auto a = d.find("address");
        auto p = d.find("port");
        auto g = d.find("group");
        Server s;
        s.address = a != d.end() && a->second.isString() ? a->second.stringValue() : std::string();
        s.port = p != d.end() ? uint32_t(p->second.integerValue()) : 0;
        s.group = g != d.end() ? uint32_t(g->second.integerValue()) : 0;
        out.push_back(std::move(s));
    }
    return out;
}

void EdgeSelector::startRound() {
    auto servers = readServers();
    if (servers.empty()) {
        randomChooseFromTheBackup();
        return;
    }
    initMainSocket();
    currentEdges_.clear();
    failedSendCount_ = 0;
    is2GNetwork_ = Reachability::network() < 2;
    systemLog(format("begin sending udp packets with network 2G network? %d", is2GNetwork_ ? 1 : 0));
    appendLog(format("choosing new edge server with 2G network? %d...\n", is2GNetwork_ ? 1 : 0), false);

    // On a slow network probes leave at 0, 1.5 and 3 s and the decision falls at 5 s; otherwise
    // they leave at 0 to 0.4 s and it falls at 2 s.
    const int rounds = is2GNetwork_ ? 3 : 5;
    const double spacing = is2GNetwork_ ? 1.5 : 0.1;
    const double decision = is2GNetwork_ ? 5.0 : 2.0;
    sendDates_.clear();
    std::weak_ptr<bool> alive = alive_;
    // Set before the first send, because onSendFailed discards failures while checkTimer_ is
    // empty.
    checkTimer_ = platform::Timer::scheduled(platform::Duration(decision), false, [this, alive](platform::Timer&) {
        if (!alive.expired()) timeUpForBestEdgeCheck();
    });
    sendUdpSocketToServersForIndex(0, servers);
    for (int i = 1; i < rounds; ++i) {
        roundTimers_.push_back(platform::Timer::scheduled(platform::Duration(i * spacing), false,
                                                          [this, alive, i, servers](platform::Timer&) {
                                                              if (!alive.expired())
                                                                  sendUdpSocketToServersForIndex(i, servers);
                                                          }));
    }
}

void EdgeSelector::sendUdpSocketToServersForIndex(int index, const std::vector<Server>& servers) {
    if (!socket_) return;
    systemLog(format("sending data to edge for the round: %d", index));
    for (const auto& s : servers) {
        // Only the first pass creates the records; later passes reuse them, so their answers add
        // up per address.
        if (index == 0)
            currentEdges_[s.address] = EdgeSelectPara::instanceWithPort(s.port, s.address, s.group, is2GNetwork_);
        std::string probe = constructData();
        uint32_t port = s.port % 65536;
        // Stored before sending, so that an answer finds its own probe. The monotonic clock keeps
        // wall clock changes out of the latency.
        sendDates_[probe.substr(8, 12)] = Sent{platform::Clock::monotonic(), s.address, port};
        socket_->sendTo(s.address, static_cast<uint16_t>(port), probe, index);
    }
}

// While the current edge is being checked, only the answer to that probe counts and others are
// dropped. In a round the id looks up the probe, whose address and port must equal the sender's.
void EdgeSelector::onDatagram(const platform::Datagram& d) {
    std::string id;
    if (!bindingSuccessId(d.data, id)) return;
    const std::string from = d.from.host();
    if (currentEdgeChecking_) {
        if (id == currentCheckId_ && from == currentHost_ && d.from.port() == currentPort_ % 65536) {
            currentEdgeChecking_ = false;
            currentCheckId_.clear();
            notifyEdgeSuccess();
        }
        return;
    }
    auto it = sendDates_.find(id);
    if (it == sendDates_.end()) return;
    if (it->second.host != from || it->second.port != d.from.port()) return;
    double sent = it->second.date;
    sendDates_.erase(it);  // one answer per probe
    auto e = currentEdges_.find(from);
    if (e != currentEdges_.end()) e->second->onReceiveWithSendingDate(sent);
}

void EdgeSelector::onSendFailed(long tag) {
    if (tag < 0 || !checkTimer_ || currentEdgeChecking_) return;  // the current-edge probe: its timer decides
    // The eleventh failure ends the round early. With 3 servers, five passes make 15 sends and can
    // get there; three passes make only 9, so the decision timer settles that round.
    if (++failedSendCount_ > 10) {
        systemLog("sending udp packets encounters lots of fails");
        appendLog("sending udp packets encounters lots of fails", false);
        notifyEdgeFailTotally(true);
    }
}

// Ends the round. Timers and sendDates_ go first, so a late answer finds no probe and cannot alter
// the ranking.
void EdgeSelector::timeUpForBestEdgeCheck() {
    stopCheckTimer();
    cancelRounds();
    sendDates_.clear();
    if (failedSendCount_ > 10) return;
    std::vector<std::shared_ptr<EdgeSelectPara>> sorted;
    for (auto& [addr, p] : currentEdges_) sorted.push_back(p);
    // More answers win, then lower average latency. A with 5 answers at 0.08 s, B with 5 at 0.05 s
    // and C with 4 at 0.01 s sort as B, A, C.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        if (a->backCount() != b->backCount()) return a->backCount() > b->backCount();
        return a->averLatency() < b->averLatency();
    });
    appendLog(format("edge select is internalRoaming: %d\n", FunctionUtilityNet::isInChina() ? 0 : 1), false);
    for (auto& p : sorted) {
        appendLog(format("edge test result: addr:%s, latency%.5f, failed%d\n", p->host.c_str(), p->averLatency(),
                         5 - p->backCount()));
    }
    if (sorted.empty() || sorted.front()->backCount() == 0) {
        systemLog("none of the edge can be used");
        appendLog("none of the edge can be used\n", false);
        currentEdges_.clear();
        notifyEdgeFailTotally(true);
        return;
    }
    auto best = sorted.front();
    // The draw may return another edge of the best one's group. It needs currentEdges_ still
    // filled, and best itself passes its filter, so a candidate exists.
    auto chosen = randomGetAnEdgeWithGroupId(best->groupId, best->isEffect());
    if (chosen) setEdge(*chosen);
    currentEdges_.clear();
    if (best->isEffect()) {
        notifyEdgeSuccess();
    } else {
        notifyEdgeFailTotally(false);
    }
}

std::shared_ptr<EdgeSelectPara> EdgeSelector::randomGetAnEdgeWithGroupId(uint32_t groupId, bool hasEffectEdge) {
    std::vector<std::shared_ptr<EdgeSelectPara>> candidates;
    for (auto& [addr, p] : currentEdges_) {
        if (p->groupId != groupId) continue;
        if (hasEffectEdge ? p->isEffect() : p->backCount() > 0) candidates.push_back(p);
    }
    if (candidates.empty()) return nullptr;
    std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
    return candidates[pick(rng_)];
}

void EdgeSelector::randomChooseFromTheBackup() {
    // With a size of 0, size() - 1 would wrap to the largest size_t, so an empty list leaves the
    // host unchanged.
    if (!backups_.empty()) {
        std::uniform_int_distribution<size_t> pick(0, backups_.size() - 1);
        currentHost_ = backups_[pick(rng_)];
    }
    currentPort_ = kBackupPort;
    notifyEdgeSuccess();
}

// Stores the choice for the constructor to read at the next start. Must run before notify, which
// takes the log away.
void EdgeSelector::setEdge(const EdgeSelectPara& edge) {
    currentHost_ = edge.host;
    currentPort_ = edge.port;
    UserDefaultsCatalogue::write(VOIP_HOST_URL, format("%s:%u", currentHost_.c_str(), currentPort_));
    appendLog(format("reselect edge server: %s, group: %u\n", edge.host.c_str(), edge.groupId));
}

void EdgeSelector::notifyEdgeSuccess() {
    stopCheckTimer();
    notify(0);
}

// Total failure can strike in the middle of a round, so timers and tables are cleared here; for
// status 1 timeUpForBestEdgeCheck has already done it.
void EdgeSelector::notifyEdgeFailTotally(bool totally) {
    if (totally) {
        // Nothing more of this round may run or tell anyone.
        stopCheckTimer();
        cancelRounds();
        sendDates_.clear();
        currentEdges_.clear();
    }
    notify(totally ? 2 : 1);
}

// Moves callbacks and log out and drops the socket before calling anyone. A callback may therefore
// ask for an edge again: its request enters the emptied queue, not the list being walked.
void EdgeSelector::notify(int status) {
    std::vector<Callback> blocks;
    blocks.swap(notifyBlocks_);
    std::string log;
    log.swap(log_);
    if (socket_) {
        socket_->close();
        socket_.reset();
    }
    for (auto& b : blocks) b(status, log);
}

// An empty checkTimer_ means idle to isBusy and to new requests, so without the reset later
// requests would wait forever.
void EdgeSelector::stopCheckTimer() {
    if (checkTimer_) {
        checkTimer_->invalidate();
        checkTimer_.reset();
    }
}

void EdgeSelector::cancelRounds() {
    for (auto& t : roundTimers_) t->invalidate();
    roundTimers_.clear();
}
