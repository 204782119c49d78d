#include "app/foundation/database/AdvancedCalllog.h"

#include <unistd.h>

#include "platform/base/Mutex.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

namespace {
// The file is read, changed and written back from several threads.
platform::Mutex gSettingsMutex;
}  // namespace

std::string AdvancedCalllog::advancedSettingPath() {
    return platform::Files::join(platform::Files::documentsDirectory(), "advancedSetting.plist");
}

void AdvancedCalllog::addAdvancedSettingForKey(const platform::Value& value, const std::string& key) {
    if (value.isNull()) return;
    platform::MutexLock lock(gSettingsMutex);
    const std::string path = advancedSettingPath();
    platform::Value dictionary = platform::Value(platform::Value::Dictionary());
    if (auto stored = platform::PropertyList::readFile(path); stored && stored->isDictionary()) dictionary = *stored;
    dictionary.mutableDictionary()[key] = value;
    if (!platform::Files::exists(path) || ::access(path.c_str(), W_OK) == 0)
        platform::PropertyList::writeFile(path, dictionary);
}

bool AdvancedCalllog::isAccessCallDB() { return false; }

// The system call history is never readable here, so there is never a row to copy.
bool AdvancedCalllog::synCalllog() { return false; }
