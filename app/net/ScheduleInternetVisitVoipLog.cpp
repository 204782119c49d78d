// The free-call log and call-attribute files of ScheduleInternetVisit and their uploads.
#include <cstdio>

#include "app/net/CalderFeatureExecutor.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/base/Log.h"
#include "app/net/Reachability.h"
#include "app/net/ScheduleInternetVisit.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Text.h"

namespace {

using platform::Files;
using platform::Value;

constexpr const char* kLogName = "voip_log.txt";
constexpr const char* kAttrName = "voip_attr.txt";
constexpr const UserDefaultsKeyDate& kLogGateKey = UserDefaultsCatalogue::kVoipLogUploadCheck;
constexpr const char* kRedacted = " <redacted>";

// Every operation on the two files.
platform::Mutex gFileMutex;
// Uploads of either file, one at a time; file operations may run meanwhile, so the
// engine's log writes never wait for the network.
platform::Mutex gUploadMutex ACQUIRED_BEFORE(gFileMutex);

std::string logPath() { return Files::join(Files::documentsDirectory(), kLogName); }
std::string attrPath() { return Files::join(Files::documentsDirectory(), kAttrName); }

// Authorization and Proxy-Authorization values (with their folded continuation lines)
// become "<redacted>".
std::string redactCredentials(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool inHeader = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string_view line(text.data() + start, end - start);
        size_t body = line.size();
        while (body > 0 && (line[body - 1] == '\n' || line[body - 1] == '\r')) --body;
        const std::string_view ending = line.substr(body);
        const bool continuation = inHeader && !line.empty() && (line[0] == ' ' || line[0] == '\t');
        const size_t at = platform::text::toLowerAscii(line.substr(0, body)).find("authorization:");
        if (continuation) {
            out.append(ending);
        } else if (at != std::string::npos) {
            out.append(line.substr(0, at + 14));
            out.append(kRedacted);
            out.append(ending);
            inHeader = true;
        } else {
            out.append(line);
            inHeader = false;
        }
        start = end;
    }
    return out;
}

// The newest part of the text no longer than `limit`, beginning at a line start (or at
// a character boundary when one line is longer than that).
std::string newestLines(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    size_t start = text.size() - limit;
    if (text[start - 1] != '\n') {
        const size_t next = text.find('\n', start);
        if (next != std::string::npos) {
            start = next + 1;
        } else {
            while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
        }
    }
    return text.substr(start);
}

std::optional<std::string> readLog() REQUIRES(gFileMutex) {
    if (!Files::exists(logPath())) return std::nullopt;
    return Files::readTextFile(logPath()).value_or(std::string());
}

std::optional<Value::Array> readAttrs() REQUIRES(gFileMutex) {
    auto value = platform::PropertyList::readFile(attrPath());
    if (!value || !value->isArray()) return std::nullopt;
    return value->arrayValue();
}

// After an upload of `sent`: drops it from the front of the log, keeping what was
// appended meanwhile. A log trimmed meanwhile is kept whole (sent again, never lost).
void dropUploadedLog(const std::string& sent) {
    platform::MutexLock lock(gFileMutex);
    auto current = readLog();
    if (!current || !current->starts_with(sent)) return;
    if (current->size() == sent.size()) {
        Files::remove(logPath());
        return;
    }
    (void)Files::writeFileAtomically(logPath(),
                                     current->substr(sent.size()));  // best effort: the call log is a report only
}

}  // namespace

void ScheduleInternetVisit::writeVoipLog(const std::string& text) {
    const std::string clean = redactCredentials(text);
    platform::MutexLock lock(gFileMutex);
    const std::string path = logPath();
    const uint64_t size = Files::fileSize(path).value_or(0);
    if (size + clean.size() <= kVoipLogCap) {
        if (std::FILE* file = std::fopen(path.c_str(), "ab")) {
            if (std::fwrite(clean.data(), 1, clean.size(), file) != clean.size())
                platform::logf(platform::LogLevel::Warning, "free-call log: append failed\n");
            std::fclose(file);
        }
        return;
    }
    // Over the cap: keep the newest three quarters, so that trimming is rare.
    const std::string all = readLog().value_or(std::string()) + clean;
    (void)Files::writeFileAtomically(
        path, newestLines(all, kVoipLogCap / 4 * 3));  // best effort: the call log is a report only
}

std::optional<std::string> ScheduleInternetVisit::getStoredVoipLog() {
    platform::MutexLock lock(gFileMutex);
    return readLog();
}

void ScheduleInternetVisit::cleanVoipLog() {
    platform::MutexLock lock(gFileMutex);
    Files::remove(logPath());
}

void ScheduleInternetVisit::dropSentVoipLog(const std::string& sent) { dropUploadedLog(sent); }

void ScheduleInternetVisit::recordVoipAttr(const Value::Dictionary& record) {
    platform::MutexLock upload(gUploadMutex);
    bool existed;
    Value::Array records;
    {
        platform::MutexLock lock(gFileMutex);
        existed = Files::exists(attrPath());
        // A file that holds no list counts as no stored records.
        if (existed) records = readAttrs().value_or(Value::Array{});
    }
    records.emplace_back(record);
    if (records.size() > kVoipAttrCap)
        records.erase(records.begin(), records.begin() + static_cast<long>(records.size() - kVoipAttrCap));
    const bool sent = uploadVoipAttr(records);
    platform::MutexLock lock(gFileMutex);
    if (sent) {
        if (existed) Files::remove(attrPath());
    } else if (!platform::PropertyList::writeFile(attrPath(), Value(records))) {
        platform::logf(platform::LogLevel::Warning, "free-call records: write failed\n");
    }
}

bool ScheduleInternetVisit::uploadVoipAttr(const std::optional<Value::Array>& records) {
    if (Reachability::network() <= Reachability::Network2G) return false;
    if (!records) return true;
    for (const auto& record : *records) {
        auto json = platform::Json::write(record);
        if (!json) continue;
        if (!CalderFeatureExecutor::uploadVoipCallAttr(*json)) return false;
    }
    return true;
}

std::optional<Value::Array> ScheduleInternetVisit::getVoipAttrs() {
    platform::MutexLock lock(gFileMutex);
    return readAttrs();
}

void ScheduleInternetVisit::cleanVoipAttrs() {
    platform::MutexLock lock(gFileMutex);
    Files::remove(attrPath());
}

void ScheduleInternetVisit::checkUploadVoipLog() {
    if (Reachability::network() != Reachability::NetworkWiFi) return;
    if (!isTimeUpForEvent(kLogGateKey, platform::Duration(86400), true, true)) return;
    onServiceQueue([] {
        platform::MutexLock upload(gUploadMutex);
        if (auto log = getStoredVoipLog(); log && !log->empty() && CalderFeatureExecutor::uploadVoipCallLog(*log))
            dropUploadedLog(*log);
        // The whole list goes up; the file goes only when every record went.
        if (auto records = getVoipAttrs(); records && !records->empty() && uploadVoipAttr(records)) {
            platform::MutexLock lock(gFileMutex);
            if (readAttrs() == records) Files::remove(attrPath());
        }
    });
}
