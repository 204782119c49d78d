#include "platform/foundation/BackupMarks.h"

#include <map>
#include <mutex>

#include "platform/foundation/Files.h"

namespace platform {
namespace {

struct Mark {
    bool excluded;
    BackupMarks::Method method;
};

std::mutex& marksMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, Mark>& marks() {
    static std::map<std::string, Mark> m;
    return m;
}

}  // namespace

bool BackupMarks::setExcluded(const std::string& path, bool excluded, Method method) {
    if (path.empty() || !Files::exists(path)) return false;
    std::lock_guard lock(marksMutex());
    marks()[path] = Mark{excluded, method};
    return true;
}

std::optional<bool> BackupMarks::isExcluded(const std::string& path) {
    std::lock_guard lock(marksMutex());
    auto it = marks().find(path);
    if (it == marks().end()) return std::nullopt;
    return it->second.excluded;
}

std::optional<BackupMarks::Method> BackupMarks::methodUsed(const std::string& path) {
    std::lock_guard lock(marksMutex());
    auto it = marks().find(path);
    if (it == marks().end()) return std::nullopt;
    return it->second.method;
}

void BackupMarks::resetForTesting() {
    std::lock_guard lock(marksMutex());
    marks().clear();
}

}  // namespace platform
