/*
 * Holds helpers around a free call: whether settings and network allow one, the group name for a
 * number, error-correction settings parsed from a config text, the user agent, and the log of a
 * call. That log is the only state kept here. beginCallLog opens it, storeLog appends to it, and
 * takeCallLog hands it over and closes it, all under one mutex.
 */
#include "app/voip/PJSIPManager.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

#include "app/foundation/BuildInfo.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/Reachability.h"
#include "app/net/FunctionUtilityNet.h"
#include "app/voip/VoipUtils.h"
#include "platform/dispatch/Clock.h"
#include "platform/sip/Fec.h"
#include "platform/sip/SipQueue.h"
#include "platform/base/Mutex.h"

namespace {

bool flag(const UserDefaultsKeyBool& key) { return UserDefaultsCatalogue::read(key); }

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \r\n");
    return s.substr(b, e - b + 1);
}

platform::Mutex g_logMutex;
// An empty optional means no call is being logged; an empty string means a log has begun but has
// no entries yet.
std::optional<std::string> g_callLog GUARDED_BY(g_logMutex);
bool g_logCapped GUARDED_BY(g_logMutex) = false;

// Replaces the value of every Authorization / Proxy-Authorization header line.
std::string redact(const std::string& text) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string lower;
        for (char c : line.substr(0, 24)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t lead = lower.find_first_not_of(" \t");
        if (lead != std::string::npos &&
            (lower.compare(lead, 14, "authorization:") == 0 || lower.compare(lead, 20, "proxy-authorization:") == 0)) {
            // "Authorization: Digest abc\r" becomes "Authorization: <redacted>\r"; the name and
            // the carriage return stay, so the logged message keeps its line structure.
            line = line.substr(0, line.find(':') + 1) + " <redacted>" + (line.back() == '\r' ? "\r" : "");
        }
        out += line;
        if (end == std::string::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

std::string logTime() {
    time_t t = static_cast<time_t>(platform::Clock::now());
    tm local{};
    localtime_r(&t, &local);
    char buf[32];
    strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

}  // namespace

bool PJSIPManager::meetc2cEnvironment() {
    int n = Reachability::network();
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin) ||
        !UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn))
        return false;
    // Levels 2 to 4 need one of the two cellular flags, and the international one counts only
    // outside China. Above 4 no flag is needed; below 2 none helps.
    if (flag(UserDefaultsCatalogue::kVoipEnableCellData) && n >= 2) return true;
    if (flag(UserDefaultsCatalogue::kVoipInternationalEnableCellData) && n >= 2 && !FunctionUtilityNet::isInChina())
        return true;
    return n > 4;
}

std::string PJSIPManager::getGroup(const std::string& number) {
    if (number.rfind("+861", 0) != 0 || number.size() < 4) return "phone";
    long tail = std::strtol(number.substr(number.size() - 4).c_str(), nullptr, 10);
    // The last four digits choose among reg01 to reg64: 1234 % 64 is 18, so 1234 gives reg19.
    long group = tail % 64 + 1;
    char buf[8];
    snprintf(buf, sizeof buf, "reg%02ld", group);
    return buf;
}

// Splits at $ and uses the first three fields: "1$6$4" gives first 1, n 6 and k 4, provided
// kMaxGroup allows 6. atoi turns non-numeric text into 0, so such a k is rejected. A rejected text
// yields the default settings.
FecSettings PJSIPManager::fecSettingsFrom(const std::string& config) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t d = config.find('$', start);
        parts.push_back(trim(config.substr(start, d == std::string::npos ? std::string::npos : d - start)));
        if (d == std::string::npos) break;
        start = d + 1;
    }
    FecSettings s;
    if (config.empty() || parts.size() <= 2) return s;
    int on = std::atoi(parts[0].c_str());
    int n = std::atoi(parts[1].c_str());
    int k = std::atoi(parts[2].c_str());
    // The same rule as for the peer's announcement, and the largest group a decoder takes.
    if (k < 1 || n <= k || n > platform::FecDecoder::kMaxGroup) return s;
    s.first = on;
    s.second = n;
    s.third = k;
    s.fromConfig = true;
    return s;
}

std::string PJSIPManager::sip_user_agent(bool withStackVersion) {
    std::string ua = std::string("org.example.dialer/") + BuildInfo::kBuildNumber + "/iOS";
    if (withStackVersion) ua += ";pjsip" + platform::sipStackVersion();
    return ua;
}

void PJSIPManager::beginCallLog() {
    platform::MutexLock lock(g_logMutex);
    g_callLog.emplace();
    g_logCapped = false;
}

bool PJSIPManager::hasCallLog() {
    platform::MutexLock lock(g_logMutex);
    return g_callLog.has_value();
}

// Also ends the logging: until the next beginCallLog, storeLog drops its text. Without a log the
// result is an empty string.
std::string PJSIPManager::takeCallLog() {
    platform::MutexLock lock(g_logMutex);
    std::string out = g_callLog.value_or(std::string());
    g_callLog.reset();
    g_logCapped = false;
    return out;
}

void PJSIPManager::storeLog(const std::string& text) {
    platform::MutexLock lock(g_logMutex);
    if (!g_callLog || g_logCapped) return;
    std::string& log = *g_callLog;
    log += logTime() + "\tVOIPENGINE\t" + redact(text);
    if (text.empty() || text.back() != '\n') log += '\n';
    // Checked after the append, so the last entry stays whole and the log may exceed kLogCap by
    // part of that entry and the marker. Later text is dropped.
    if (log.size() > kLogCap) {
        log += kLogCapMarker;
        g_logCapped = true;
    }
}
