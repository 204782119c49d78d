/*
 * Downloads configuration and server lists, checks them and keeps what passes in the user
 * defaults. An entry point asks its time gate on the calling thread and queues a job on the
 * service queue; the job reads its base address, fetches the file, passes the body through the
 * matching checked function and writes the result. The edge and media jobs store their check date
 * themselves after a download, whereas the proxy and advertisement gates store it when they open.
 * Base addresses and the test resolver share one mutex, which is held only to copy or replace
 * them.
 */
#include "app/net/ScheduleInternetVisit.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cctype>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/Reachability.h"
#include "app/net/FreeCallVisitsClient.h"
#include "app/net/testing/ScopedEdgeResolver.h"
#include "platform/base/Mutex.h"
#include "platform/base/Utf.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/net/Gzip.h"
#include "platform/net/HttpClient.h"

namespace {

using platform::Value;

constexpr const char* kDefaultBase = "https://localhost";
constexpr const char* kEdgeListPath = "/android/default/control/udp_list.json";
constexpr const char* kVoipConfigPath = "/voipconfig";
constexpr const char* kProxyVersionPath = "/android/default/ws2proxy/version";
constexpr const char* kProxyListPath = "/android/default/ws2proxy/ws2_ip_table";
constexpr const char* kAdServersPath = "/android/default/control/udp_ad_list.json";

constexpr const UserDefaultsKeyList& kEdgeServersKey = UserDefaultsCatalogue::kVoipEdgeServers;
constexpr const UserDefaultsKeyDate& kEdgeCheckKey = UserDefaultsCatalogue::kVoipEdgeServerCheck;
constexpr const UserDefaultsKeyDate& kFecCheckKey = UserDefaultsCatalogue::kVoipFecCheck;
constexpr const UserDefaultsKeyDate& kProxyGateKey = UserDefaultsCatalogue::kCalderProxySchedule;
constexpr const UserDefaultsKeyDate& kAdGateKey = UserDefaultsCatalogue::kCallAdUdpAddUpdate;
constexpr platform::Duration kDay{86400};
constexpr platform::Duration kThreeDays{259200};
// The configuration files are small; anything larger is refused.
constexpr size_t kFileCap = 1024 * 1024;

struct VisitSettings {
    platform::Mutex mutex;
    std::string staticData GUARDED_BY(mutex) = kDefaultBase;
    std::string voipConfig GUARDED_BY(mutex) = kDefaultBase;
    std::string downloadStore GUARDED_BY(mutex) = kDefaultBase;
    schedule_internet_visit::Resolver resolver GUARDED_BY(mutex);
};

VisitSettings& visitSettings() {
    // Allocated once and never deleted, so a job still running while the process exits does not
    // meet a destroyed mutex.
    static VisitSettings* s = new VisitSettings;
    return *s;
}

std::atomic<int> gChecks{0};
std::atomic<bool> gLastForced{false};

// The member pointer picks the base address; the copy is made while the lock is held, so callers
// can use it freely afterwards.
std::string setting(const std::string VisitSettings::*field) {
    auto& s = visitSettings();
    platform::MutexLock lock(s.mutex);
    return s.*field;
}

bool setBase(std::string VisitSettings::*field, const std::string& base) {
    if (!base.starts_with("https://") || base.size() <= 8) return false;
    for (unsigned char c : base)
        if (c <= ' ' || c == 0x7f || c == '\\' || c == '?' || c == '#') return false;
    auto& s = visitSettings();
    platform::MutexLock lock(s.mutex);
    s.*field = base;
    return true;
}

bool voipOn() { return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn); }

// The body of a GET answered with 200, else nothing.
std::optional<std::string> fetch(const std::string& url) {
    platform::HttpRequest request;
    request.method = "GET";
    request.url = url;
    request.timeout = platform::Duration(30);
    request.maxBodyBytes = kFileCap;
    const auto response = platform::HttpClient::send(request);
    // Also covers status 0, where no answer arrived.
    if (response.status != 200) return std::nullopt;
    return response.body;
}

// For files that are text as sent. The media configuration arrives compressed, so it goes through
// fetch and has its UTF-8 check after decompression.
std::optional<std::string> fetchText(const std::string& url) {
    auto body = fetch(url);
    if (!body || !platform::text::isValidUtf8(*body)) return std::nullopt;
    return body;
}

// Spaces, CR and LF removed from both ends.
std::string trimmed(std::string_view text) {
    // Tabs are stripped as well.
    const auto isBlank = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// A control character (an embedded NUL above all) would end the text early for the C
// calls that read it, so that "1.2.3.4\0junk" passed as "1.2.3.4".
bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool isIPv4(const std::string& text) {
    if (hasControlCharacter(text)) return false;
    in_addr address{};
    // inet_pton takes only the full form with four decimal parts; a short form such as "10.1"
    // fails.
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

// Letters, digits and hyphens in dot-separated labels of 1 to 63 characters, no label
// beginning or ending with a hyphen, 253 characters at most.
bool isHostName(const std::string& text) {
    if (text.empty() || text.size() > 253) return false;
    for (const auto& label : platform::text::split(text, ".")) {
        // The empty check comes first, since front and back must not be called on an empty label.
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (unsigned char c : label)
            if (!std::isalnum(c) && c != '-') return false;
    }
    return true;
}

std::optional<int64_t> portOf(const Value& value) {
    // A port written as a string is refused rather than converted.
    if (!value.isInteger()) return std::nullopt;
    const int64_t port = value.integerValue();
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

// Blocks during the lookup and takes the first address found. The AF_INET hint limits the answers
// to IPv4, which is what makes the cast to sockaddr_in valid.
std::optional<std::string> systemResolve(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list) return std::nullopt;
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(list->ai_addr);
    const bool ok = inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
    // The address is already in the local buffer, so the list can be freed here for both outcomes.
    freeaddrinfo(list);
    if (!ok) return std::nullopt;
    return std::string(text);
}

std::optional<std::string> resolveHost(const std::string& host) {
    schedule_internet_visit::Resolver resolver;
    {
        auto& s = visitSettings();
        platform::MutexLock lock(s.mutex);
        // The resolver is copied and called after the lock is released: a slow lookup would
        // otherwise hold up every reader of the base addresses, and a resolver that used these
        // settings would deadlock.
        resolver = s.resolver;
    }
    auto address = resolver ? resolver(host) : systemResolve(host);
    // An installed resolver can return any text, so its answer has to pass the same address check.
    if (!address || !isIPv4(*address)) return std::nullopt;
    return address;
}

// One entry of the edge list as the edge selector reads it: a dotted IPv4 address (host
// names resolved now, as answers are matched by address), a port and the group.
std::optional<Value> checkedEdge(const Value& entry) {
    if (!entry.isDictionary()) return std::nullopt;
    const Value& address = entry["address"];
    const auto port = portOf(entry["port"]);
    const Value& group = entry["group"];
    if (!address.isString() || !port) return std::nullopt;
    // The group is optional, but a malformed one drops the whole entry instead of being ignored.
    if (!group.isNull() && (!group.isInteger() || group.integerValue() < 0)) return std::nullopt;
    std::string host = address.stringValue();
    if (!isIPv4(host)) {
        if (!isHostName(host)) return std::nullopt;
        auto resolved = resolveHost(host);
        if (!resolved) return std::nullopt;
        host = *resolved;
    }
    // Built anew from the checked fields, so other keys of the downloaded entry are not stored.
    Value::Dictionary out{{"address", Value(host)}, {"port", Value(*port)}};
    if (!group.isNull()) out["group"] = Value(group.integerValue());
    return Value(std::move(out));
}

void edgeListJob() {
    const auto text = fetchText(setting(&VisitSettings::staticData) + kEdgeListPath);
    // A failed fetch leaves the check date alone, so the daily gate does not close and a later
    // check tries again.
    if (!text) return;
    auto servers = ScheduleInternetVisit::checkedEdgeList(*text);
    if (!servers.empty()) {
        // Stored as a plain list: the edge selector reads it as one.
        UserDefaultsCatalogue::write(kEdgeServersKey, std::move(servers));
        // Queued after the write, so that the layer above finds the new list when it reads it.
        platform::Queue::main()->async([] { platform::Client<FreeCallVisitsClient>::get().edgeListChanged(); });
    }
    // Reached even when no entry passed: the stored list stays and the next unforced check waits a
    // day.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipEdgeServerCheck, platform::Clock::now());
}

// Three integers joined by "$".
bool isFecSetting(const std::string& text) {
    const auto parts = platform::text::split(text, "$");
    if (parts.size() != 3) return false;
    for (const auto& part : parts) {
        std::string_view digits = part;
        if (digits.starts_with('-')) digits.remove_prefix(1);
        // Nine digits at most keep each number within 32 bits (999999999 is below 2147483647).
        // "3$-1$20" passes; "3$+1$20" does not.
        if (digits.empty() || digits.size() > 9) return false;
        for (unsigned char c : digits)
            if (!std::isdigit(c)) return false;
    }
    return true;
}

void voipConfigJob() {
    const auto body = fetch(setting(&VisitSettings::voipConfig) + kVoipConfigPath);
    if (!body) return;
    const auto config = ScheduleInternetVisit::checkedVoipConfig(*body);
    // A refused file writes nothing, not even the check date, so the gate stays as it was.
    if (!config) return;
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipConfigString, config->fec);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipFecCheck, platform::Clock::now());
    // Without a clear 1 or 0 in the file, the stored call-back setting remains.
    if (config->backCall) UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipBackCallEnable, *config->backCall);
}

void proxyJob() {
    // Read once, so the version and the list come from the same host even if the setting changes
    // in between.
    const std::string base = setting(&VisitSettings::downloadStore);
    const auto versionText = fetchText(base + kProxyVersionPath);
    if (!versionText) return;
    // Text without an integer "version" counts as version 0 and goes through the same comparison.
    int32_t version = 0;
    if (auto json = platform::Json::parse(*versionText); json && (*json)["version"].isInteger())
        version = (*json)["version"].intValue();
    // Only equality stops the job. With 7 stored, an answer of 7 ends it after one request, while
    // 8 or 6 both go on to fetch the list.
    if (version == UserDefaultsCatalogue::read(UserDefaultsCatalogue::kCalderProxyVersion)) return;
    const auto listText = fetchText(base + kProxyListPath);
    if (!listText) return;
    const auto hosts = ScheduleInternetVisit::checkedProxyList(*listText);
    // Leaves before the version is stored, so the same version is fetched again when the gate next
    // opens.
    if (hosts.empty()) return;
    Value::Array list(hosts.begin(), hosts.end());
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kCalderProxyVersion, version);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kCalderProxyDictionary, std::move(list));
}

void adServersJob() {
    const auto text = fetchText(setting(&VisitSettings::staticData) + kAdServersPath);
    if (!text) return;
    auto addresses = ScheduleInternetVisit::checkedAdServers(*text);
    // An empty result is taken as nothing usable and does not wipe the stored addresses.
    if (!addresses.empty())
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kCallAdUdpAddresses, std::move(addresses));
}

}  // namespace

void ScheduleInternetVisit::onServiceQueue(std::function<void()> job) {
    CalderFeatureExecutor::getQueue()->async(std::move(job));
}

// A bad entry is left out without spoiling the others. Host names are looked up on the way, so the
// call can block and belongs off the main thread.
Value::Array ScheduleInternetVisit::checkedEdgeList(std::string_view json) {
    Value::Array servers;
    auto parsed = platform::Json::parse(json);
    if (!parsed || !parsed->isDictionary()) return servers;
    for (const auto& entry : (*parsed)["voip_edge_list"].arrayValue())
        if (auto edge = checkedEdge(entry)) servers.push_back(std::move(*edge));
    return servers;
}

std::optional<ScheduleInternetVisit::VoipConfig> ScheduleInternetVisit::checkedVoipConfig(std::string_view body) {
    // The download limit bounds only the compressed size; the same cap here stops a small body
    // from expanding without limit.
    const auto text = platform::gzip::decompress(body, kFileCap);
    if (!text || text->empty() || !platform::text::isValidUtf8(*text) || text->find("ios_fec:") == std::string::npos)
        return std::nullopt;
    const auto lines = platform::text::split(*text, "\n");
    if (lines.size() < 3) return std::nullopt;
    VoipConfig config;
    // Lines are taken by position and the first one is not used. "x\nios_fec:
    // 3$1$20\r\ncallback:1" gives the setting "3$1$20" and call-back on: the prefix is cut, then
    // trimming removes the space and the CR.
    config.fec = trimmed(platform::text::replaceAll(lines[1], "ios_fec:", ""));
    if (!isFecSetting(config.fec)) return std::nullopt;
    if (lines[2].find("callback:") != std::string::npos) {
        const std::string callback = trimmed(platform::text::replaceAll(lines[2], "callback:", ""));
        // Other values leave backCall unset, which is different from false: unset keeps the stored
        // setting, false turns it off.
        if (callback == "1" || callback == "0") config.backCall = callback == "1";
    }
    return config;
}

std::vector<std::string> ScheduleInternetVisit::checkedProxyList(std::string_view text) {
    std::vector<std::string> hosts;
    for (const auto& line : platform::text::split(text, "\n")) {
        // Trimming comes before the control-character check, otherwise the CR of a CRLF line would
        // reject a good host.
        std::string host = trimmed(line);
        if (hasControlCharacter(host)) continue;
        if (isIPv4(host) || isHostName(host)) hosts.push_back(std::move(host));
    }
    return hosts;
}

Value::Dictionary ScheduleInternetVisit::checkedAdServers(std::string_view json) {
    Value::Dictionary addresses;
    const auto parsed = platform::Json::parse(json);
    if (!parsed) return addresses;
    for (const auto& group : (*parsed)["udp_ad_list"].arrayValue()) {
        for (const auto& entry : group["ip_list"].arrayValue()) {
            const Value& ip = entry["ip"];
            const auto port = portOf(entry["port"]);
            // Names are not resolved here, unlike in the edge list; an entry without a dotted
            // address is skipped.
            if (!ip.isString() || !isIPv4(ip.stringValue()) || !port) continue;
            addresses[ip.stringValue()] = Value(*port);
        }
    }
    return addresses;
}

void ScheduleInternetVisit::checkVoipConfigFiles(bool force) {
    // Recorded before the conditions below, so calls that go no further are counted too.
    gLastForced = force;
    ++gChecks;
    // Relies on the order of the DataNetwork values: no network (0) and 2G (1) stop here, 3G (2)
    // and up go on.
    if (!voipOn() || Reachability::network() <= Reachability::Network2G) return;
    checkEdgeServer(force);
    checkVoipFecConfigFile(force);
}

void ScheduleInternetVisit::checkEdgeServer(bool force) {
    // The gate only looks and stores nothing, because the job writes the date after its download.
    // Until then another call can queue a second job. A forced call does not consult the gate.
    if (force || isTimeUpForEvent(kEdgeCheckKey, kDay, true, false)) onServiceQueue(edgeListJob);
}

void ScheduleInternetVisit::checkVoipFecConfigFile(bool force) {
    if (force || isTimeUpForEvent(kFecCheckKey, kDay, true, false)) onServiceQueue(voipConfigJob);
}

void ScheduleInternetVisit::updateProxyServer() {
    // Here the gate stores the date as it opens, before the job has run, so a failed download is
    // not tried again for three days.
    if (isTimeUpForEvent(kProxyGateKey, kThreeDays, true, true)) onServiceQueue(proxyJob);
}

void ScheduleInternetVisit::updateAdUdpServer() {
    if (isTimeUpForEvent(kAdGateKey, kDay, true, true)) onServiceQueue(adServersJob);
}

std::string ScheduleInternetVisit::staticDataBase() { return setting(&VisitSettings::staticData); }
bool ScheduleInternetVisit::setStaticDataBase(const std::string& base) {
    return setBase(&VisitSettings::staticData, base);
}
bool ScheduleInternetVisit::setVoipConfigBase(const std::string& base) {
    return setBase(&VisitSettings::voipConfig, base);
}
bool ScheduleInternetVisit::setDownloadStoreBase(const std::string& base) {
    return setBase(&VisitSettings::downloadStore, base);
}

// Declared for tests in testing/ScopedEdgeResolver.h.
namespace schedule_internet_visit {
Resolver exchangeResolverForTesting(Resolver resolver) {
    auto& s = visitSettings();
    platform::MutexLock lock(s.mutex);
    // Gives back the previous resolver, so that the caller can restore it later.
    return std::exchange(s.resolver, std::move(resolver));
}
}  // namespace schedule_internet_visit

bool ScheduleInternetVisit::isTimeUpForEvent(const UserDefaultsKeyDate& key, platform::Duration interval,
                                             bool firstTimeCount, bool persistCheck) {
    // With an interval of 86400 and a stored date of 1000, the gate is shut at 87399 and open at
    // 87400; at 900 it is open because the stored date lies ahead. With nothing stored and
    // firstTimeCount false it stays shut, and stays so until something else stores a date.
    const auto last = UserDefaultsCatalogue::read(key);
    const double now = platform::Clock::now();
    bool due;
    if (!last)
        due = firstTimeCount;
    else if (*last > now)
        due = true;  // a date in the future: the clock was set back
    else
        due = now - *last >= interval.count();
    // Written only when open: storing the date on a refused call would push the next opening
    // further away each time.
    if (due && persistCheck) UserDefaultsCatalogue::write(key, now);
    return due;
}

int ScheduleInternetVisit::voipConfigChecks() { return gChecks; }
bool ScheduleInternetVisit::lastVoipConfigCheckForced() { return gLastForced; }

void ScheduleInternetVisit::resetForTesting() {
    gChecks = 0;
    gLastForced = false;
    // Called before the lock is taken, so the launch mutex and the settings mutex are not held
    // together.
    resetLaunchForTesting();
    auto& s = visitSettings();
    platform::MutexLock lock(s.mutex);
    s.staticData = s.voipConfig = s.downloadStore = kDefaultBase;
    s.resolver = nullptr;
}
