#pragma once
// Chooses the edge server of the free-call service by STUN probes and remembers it
// (user default VOIP_HOST_URL). Main thread only.
//
//   EdgeSelector::instance().prepareEdge([](int status, const std::string& log) { ... });
//   status 0: usable; 1: answers, but none counted usable (best taken, not stable);
//   2: nothing usable, the current edge is kept.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/foundation/UserDefaultsCatalogue.h"

namespace platform {
class AsyncUdpSocket;
class Timer;
struct Datagram;
}  // namespace platform
class EdgeSelectPara;

inline constexpr const UserDefaultsKeyText& VOIP_HOST_URL = UserDefaultsCatalogue::kVoipHostUrl;
inline constexpr const UserDefaultsKeyList& VOIP_EDGE_SERVERS = UserDefaultsCatalogue::kVoipEdgeServers;
class EdgeSelector {
public:
    using Callback = std::function<void(int status, const std::string& log)>;

    static EdgeSelector& instance();
    // Drops the shared instance (tests: after changing user defaults or settings).
    static void resetInstance();
    // The built-in backup edges (a setting; port 3478). Read when an instance is made.
    static std::vector<std::string>& backupHosts();
    // A line for the system log (tests: testing/ScopedEdgeSystemLog.h).
    static void systemLog(const std::string& line);

    EdgeSelector();
    ~EdgeSelector();

    void prepareEdge(Callback callback);
    void chooseNewEdge(Callback callback);
    void chooseNewEdge();

    const std::string& currentHost() const { return currentHost_; }
    uint32_t currentPort() const { return currentPort_; }
    bool isBusy() const { return checkTimer_ != nullptr; }

    // One probe: a Binding Request with a fresh transaction id (bytes 8..19).
    std::string constructData();

private:
    struct Server {
        std::string address;
        uint32_t port;
        uint32_t group;
    };
    bool initMainSocket();
    void startRound();
    void sendUdpSocketToServersForIndex(int index, const std::vector<Server>& servers);
    void onDatagram(const platform::Datagram& d);
    void onSendFailed(long tag);
    void timeUpForCurrentEdgeCheck();
    void timeUpForBestEdgeCheck();
    std::shared_ptr<EdgeSelectPara> randomGetAnEdgeWithGroupId(uint32_t groupId, bool hasEffectEdge);
    void randomChooseFromTheBackup();
    void setEdge(const EdgeSelectPara& edge);
    void notifyEdgeSuccess();
    void notifyEdgeFailTotally(bool totally);
    void notify(int status);
    void stopCheckTimer();
    void cancelRounds();
    void appendLog(const std::string& line, bool alsoSystem = true);
    std::vector<Server> readServers() const;

    std::vector<std::string> backups_;
    std::string currentHost_;
    uint32_t currentPort_ = 0;
    std::shared_ptr<platform::AsyncUdpSocket> socket_;
    std::map<std::string, std::shared_ptr<EdgeSelectPara>> currentEdges_;
    // Transaction id -> send time and the address and port it went to; an id is
    // forgotten at its first answer.
    struct Sent {
        double date;
        std::string host;
        uint32_t port;
    };
    std::map<std::string, Sent> sendDates_;
    std::shared_ptr<platform::Timer> checkTimer_;
    std::vector<std::shared_ptr<platform::Timer>> roundTimers_;
    std::string log_;
    std::vector<Callback> notifyBlocks_;
    int32_t failedSendCount_ = 0;
    bool currentEdgeChecking_ = false;
    std::string currentCheckId_;
    bool is2GNetwork_ = false;
    std::mt19937 rng_;
    std::shared_ptr<bool> alive_;
};
