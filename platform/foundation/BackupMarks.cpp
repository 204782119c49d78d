/*
 * Records backup marks in one map for the whole process, keyed by the path exactly as given, so
 * nothing is written to the item itself and the marks end with the process.
 */
#include "platform/foundation/BackupMarks.h"

#include <map>

#include "platform/foundation/Files.h"
#include "platform/base/Mutex.h"

namespace platform {
namespace {

struct Mark {
    bool excluded;
    BackupMarks::Method method;
};

// Built on first call, so it is ready even for a caller that runs during static initialisation.
Mutex& marksMutex() {
    static Mutex m;
    return m;
}
std::map<std::string, Mark>& marks() {
    static std::map<std::string, Mark> m;
    return m;
}

}  // namespace

bool BackupMarks::setExcluded(const std::string& path, bool excluded, Method method) {
    if (path.empty() || !Files::exists(path)) return false;
    MutexLock lock(marksMutex());
    marks()[path] = Mark{excluded, method};
    return true;
}

std::optional<bool> BackupMarks::isExcluded(const std::string& path) {
    MutexLock lock(marksMutex());
    auto it = marks().find(path);
    // No entry means never marked, which differs from an entry that stores false.
    if (it == marks().end()) return std::nullopt;
    return it->second.excluded;
}

std::optional<BackupMarks::Method> BackupMarks::methodUsed(const std::string& path) {
    MutexLock lock(marksMutex());
    auto it = marks().find(path);
    if (it == marks().end()) return std::nullopt;
    return it->second.method;
}

void BackupMarks::resetForTesting() {
    MutexLock lock(marksMutex());
    marks().clear();
}

}  // namespace platform
