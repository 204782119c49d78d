#include "platform/media/SystemSounds.h"

#include <map>
#include <mutex>
#include <sys/stat.h>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"

namespace platform {

namespace {
struct Sound {
    std::string file;
    std::function<void()> completion;
};
Mutex g_mutex;
std::vector<SystemSounds::Played> g_played GUARDED_BY(g_mutex);
std::map<SystemSoundID, Sound> g_sounds GUARDED_BY(g_mutex);
SystemSoundID g_nextId GUARDED_BY(g_mutex) = 0x10000;  // above the ids of built-in sounds
}  // namespace

void SystemSounds::play(SystemSoundID id) {
    std::function<void()> completion;
    {
        MutexLock lock(g_mutex);
        auto it = g_sounds.find(id);
        std::string file = it == g_sounds.end() ? "" : it->second.file;
        if (it != g_sounds.end()) completion = it->second.completion;
        g_played.push_back({id, file, Clock::monotonic()});
    }
    // The stand-in sound is over at once; its completion follows on the main queue.
    if (completion) runOnMain(std::move(completion));
}

SystemSoundID SystemSounds::createFromFile(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    MutexLock lock(g_mutex);
    SystemSoundID id = g_nextId++;
    g_sounds[id] = {path, nullptr};
    return id;
}

void SystemSounds::setCompletion(SystemSoundID id, std::function<void()> completion) {
    MutexLock lock(g_mutex);
    auto it = g_sounds.find(id);
    if (it != g_sounds.end()) it->second.completion = std::move(completion);
}

void SystemSounds::dispose(SystemSoundID id) {
    MutexLock lock(g_mutex);
    g_sounds.erase(id);
}

std::vector<SystemSounds::Played> SystemSounds::played() {
    MutexLock lock(g_mutex);
    return g_played;
}

int SystemSounds::vibrationCount() {
    MutexLock lock(g_mutex);
    int n = 0;
    for (const auto& p : g_played) n += p.id == kSystemSoundVibrate;
    return n;
}

size_t SystemSounds::liveSoundCount() {
    MutexLock lock(g_mutex);
    return g_sounds.size();
}

void SystemSounds::clearRecord() {
    MutexLock lock(g_mutex);
    g_played.clear();
}

}  // namespace platform
