/*
 * Gathers the application's usage values and hands them to UsageRecorder::record. Page and
 * local-services records go through recordpathValues and so share one record type, while the crash
 * record goes in directly under its own. The crash path also keeps a digest in the user defaults,
 * which carries the knowledge of what was already recorded from one run to the next.
 */
#include "app/foundation/usage/DialerUsageRecord.h"

#include <cstdio>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/usage/UsageLog.h"
#include "app/foundation/usage/UsageRecorder.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/ReachabilitySource.h"

using platform::Value;

namespace {

const char* const kRecordType = "dialer_iOS";
// The digest of a crash file recorded but not deletable, so that it is recorded once.
constexpr const UserDefaultsKeyText& kRecordedCrashKey = UserDefaultsCatalogue::kUsageRecordedCrashDigest;

// Gives sixteen hex digits, padded with zeros. The text is kept between runs: with a changed hash
// a stored digest would no longer match, and an undeleted crash file would be recorded once more.
std::string digest(const Value::Bytes& bytes) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace

void DialerUsageRecord::recordpathValues(const std::string& path, const Values& values) {
    UsageRecorder::record(kRecordType, path, values);
}

void DialerUsageRecord::recordYellowPageValues(const std::string& path, const Values& values) {
    Value::Dictionary context;
    context["user_tag"] = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kYpUserTag) ? "old" : "new";
    context["version"] = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZipCurrentVersion).value_or("0");
    // The pages' stored city.
    Value city = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kPageStorage, "city");
    context["city"] = city.isString() ? city.stringValue() : "全国";
    context["clientNetWork"] = getClientNetWorkType();
    // Copied last so that the caller wins: a "city" passed in replaces the stored one.
    if (values)
        for (const auto& [k, v] : *values) context[k] = v;
    recordpathValues(path, context);
}

std::string DialerUsageRecord::getClientNetWorkType() {
    switch (platform::ReachabilitySource::current().dataNetworkType) {
    case 1: return "network_2g";
    case 2: return "network_3g";
    case 3: return "network_4g";
    case 4: return "network_lte";
    case 5: return "network_wifi";
    default: return "network_none";
    }
}

void DialerUsageRecord::recordPVInTimeOutTimeRawOffset(const std::string& pageName, int32_t inTime, int32_t outTime,
                                                       int32_t rawOffset) {
    Value::Dictionary values;
    values["path"] = pageName;
    values["inTime"] = inTime;
    values["outTime"] = outTime;
    values["raw_offset"] = rawOffset;
    recordpathValues("arbor_path_pageactive_dialer_ios", values);
}

// When the delete fails the digest is stored. The next call then finds the same digest, skips the
// record and only tries the delete again.
void DialerUsageRecord::recordCrashReport() {
    std::string path = platform::Files::join(platform::Files::documentsDirectory(), "ios_crash.plist");
    if (!platform::Files::exists(path)) return;
    // A file that cannot be read goes through the same steps as an empty one, so it does not stay
    // behind unhandled.
    auto bytes = platform::Files::readFile(path).value_or(Value::Bytes{});
    std::string fileDigest = digest(bytes);
    // A digest is never empty, so the "" used when none is stored cannot match.
    bool alreadyRecorded = UserDefaultsCatalogue::read(kRecordedCrashKey).value_or("") == fileDigest;
    if (!alreadyRecorded) {
        auto crash = platform::PropertyList::fromBytes(bytes);
        UsageRecorder::record("app_crash", "path_pelham_crash",
                              crash && crash->isDictionary() ? crash->dictionaryValue() : Value::Dictionary{});
    }
    if (platform::Files::remove(path)) {
        if (alreadyRecorded) UserDefaultsCatalogue::remove(kRecordedCrashKey);
        return;
    }
    usageLog("Error remove crash report fail :" + path);
    UserDefaultsCatalogue::write(kRecordedCrashKey, fileDigest);
}
