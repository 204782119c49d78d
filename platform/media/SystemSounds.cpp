/*
 * Keeps a record of played sounds and a table of sounds made from files, both in one process-wide
 * object behind one mutex. Creating a sound yields an id, to which a completion can be attached;
 * playing looks the id up, appends to the record and queues the completion. Ids missing from the
 * table are recorded too.
 */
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
// Never destroyed: a sound may be played or disposed of while the process exits.
struct Sounds {
    Mutex mutex;
    std::vector<SystemSounds::Played> played GUARDED_BY(mutex);
    std::map<SystemSoundID, Sound> sounds GUARDED_BY(mutex);
    SystemSoundID nextId GUARDED_BY(mutex) = 0x10000;  // above the ids of built-in sounds
};

Sounds& state() {
    static auto* s = new Sounds;
    return *s;
}
}  // namespace

void SystemSounds::play(SystemSoundID id) {
    // Copied out under the lock and queued after it is released, so the callback never runs with
    // the mutex held. The copy also means that disposing of the sound afterwards does not cancel
    // this completion.
    std::function<void()> completion;
    {
        Sounds& all = state();
        MutexLock lock(all.mutex);
        auto it = all.sounds.find(id);
        std::string file = it == all.sounds.end() ? "" : it->second.file;
        if (it != all.sounds.end()) completion = it->second.completion;
        all.played.push_back({id, file, Clock::monotonic()});
    }
    // The stand-in sound is over at once; its completion follows on the main queue.
    if (completion) runOnMain(std::move(completion));
}

SystemSoundID SystemSounds::createFromFile(const std::string& path) {
    struct stat st;
    // A directory is refused like a missing path. The contents are not examined.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    Sounds& all = state();
    MutexLock lock(all.mutex);
    // Ids count upwards and a disposed one is not handed out again at once, so a stale id does not
    // reach a newer sound.
    SystemSoundID id = all.nextId++;
    all.sounds[id] = {path, nullptr};
    return id;
}

void SystemSounds::setCompletion(SystemSoundID id, std::function<void()> completion) {
    Sounds& all = state();
    MutexLock lock(all.mutex);
    auto it = all.sounds.find(id);
    // An unknown or disposed id is ignored and its completion dropped.
    if (it != all.sounds.end()) it->second.completion = std::move(completion);
}

void SystemSounds::dispose(SystemSoundID id) {
    Sounds& all = state();
    MutexLock lock(all.mutex);
    all.sounds.erase(id);
}

std::vector<SystemSounds::Played> SystemSounds::played() {
    Sounds& all = state();
    MutexLock lock(all.mutex);
    return all.played;
}

int SystemSounds::vibrationCount() {
    Sounds& all = state();
    MutexLock lock(all.mutex);
    int n = 0;
    for (const auto& p : all.played) n += p.id == kSystemSoundVibrate;
    return n;
}

size_t SystemSounds::liveSoundCount() {
    Sounds& all = state();
    MutexLock lock(all.mutex);
    return all.sounds.size();
}

void SystemSounds::clearRecord() {
    Sounds& all = state();
    MutexLock lock(all.mutex);
    all.played.clear();
}

}  // namespace platform
