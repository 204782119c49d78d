/*
 * Reads and writes two property lists per name, working out each path from the assistant's current
 * folder on every call, so no content is cached here. Without a folder, reads give nothing or 0
 * and writes leave the disk alone. The last upload time and the drop count share one file, so each
 * updater reads the dictionary, changes its own key and writes the whole back. That sequence takes
 * no lock and relies on calls coming one at a time.
 */
#include "app/foundation/usage/UsageSettings.h"

#include "platform/base/Mutex.h"

#include "app/foundation/usage/UsageLog.h"
#include "app/foundation/usage/UsageRecorder.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

using platform::Files;
using platform::PropertyList;
using platform::Value;

std::shared_ptr<UsageSettings> UsageSettings::getInst() {
    // Never destroyed: the save queue's task may still use it while the process exits.
    static const auto* instance = new std::shared_ptr<UsageSettings>(std::make_shared<UsageSettings>());
    return *instance;
}

std::string UsageSettings::fileFor(const std::string& name, const char* suffix) {
    auto assist = UsageRecorder::sAssist();
    std::string folder = assist ? assist->storagePath() : "";
    if (folder.empty()) return "";
    // A name for which pathInside yields no path also ends as "", which the callers treat like a
    // missing folder.
    return Files::pathInside(folder, name + suffix).value_or("");
}

std::optional<Value::Array> UsageSettings::getRecords(const std::string& name) const {
    std::string path = fileFor(name, "Records.plist");
    if (path.empty()) return std::nullopt;
    auto value = PropertyList::readFile(path);
    if (!value || !value->isArray()) return std::nullopt;
    return value->arrayValue();
}

bool UsageSettings::setRecordsStrategyName(const Value::Array& records, const std::string& name) const {
    std::string path = fileFor(name, "Records.plist");
    bool ok = !path.empty() && PropertyList::writeFile(path, Value(records), PropertyList::Format::Binary);
    if (!ok) usageLog(std::to_string(ok ? 1 : 0));
    return ok;
}

void UsageSettings::removeRecords(const std::string& name) const {
    std::string path = fileFor(name, "Records.plist");
    if (path.empty()) return;
    Files::remove(path);
    (void)Files::writeFileAtomically(path, std::string());  // best effort: usage records only
}

double UsageSettings::getCurrentTime() { return platform::Clock::now() * 1000.0; }

double UsageSettings::getLastSuccess(const std::string& name) const {
    std::string path = fileFor(name, "Time.plist");
    if (path.empty()) return 0;
    auto value = PropertyList::readFile(path);
    // A time file that cannot be read as a dictionary is replaced by an empty one, and the 0
    // returned stands for no upload so far.
    if (!value || !value->isDictionary()) {
        (void)Files::writeFileAtomically(path, std::string());  // best effort: usage records only
        return 0;
    }
    return (*value)["lastTime"].doubleValue();
}

void UsageSettings::updateLastSuccess(const std::string& name) const {
    std::string path = fileFor(name, "Time.plist");
    if (path.empty()) return;
    auto value = PropertyList::readFile(path);
    // Starting from the stored dictionary preserves "dropped"; an unreadable file starts over from
    // an empty one.
    Value dict = value && value->isDictionary() ? *value : Value(Value::Dictionary{});
    dict.mutableDictionary()["lastTime"] = getCurrentTime();
    // Written whole over the old file in one step.
    (void)PropertyList::writeFile(path, dict);  // best effort: usage records only
}

int64_t UsageSettings::getDropped(const std::string& name) const {
    std::string path = fileFor(name, "Time.plist");
    if (path.empty()) return 0;
    auto value = PropertyList::readFile(path);
    return value && value->isDictionary() ? (*value)["dropped"].integerValue() : 0;
}

void UsageSettings::addDropped(const std::string& name, int64_t count) const {
    std::string path = fileFor(name, "Time.plist");
    if (path.empty() || count <= 0) return;
    auto value = PropertyList::readFile(path);
    Value dict = value && value->isDictionary() ? *value : Value(Value::Dictionary{});
    // Adds to the stored total: 3 on file and a count of 2 give 5. "lastTime" survives because
    // dict began as the file's content.
    dict.mutableDictionary()["dropped"] = Value(getDropped(name) + count);
    (void)PropertyList::writeFile(path, dict);  // best effort: usage records only
}

// With no stored time the subtraction takes away 0, so the name appears quiet since 1970.
double UsageSettings::getQuietTime(const std::string& name) const { return getCurrentTime() - getLastSuccess(name); }
