#include "app/uikit/media/FennickSystemService.h"

#include <atomic>
#include <cstdio>
#include <memory>

#include "platform/base/Log.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Files.h"

using platform::SystemSounds;

namespace {
// Shared by the loop and the callers on any thread: atomics. A start that comes while an
// older loop still sleeps gives a new generation, and the older loop ends at its next pass.
std::atomic<int> g_loopCounter{0};
std::atomic<unsigned> g_generation{0};

void loopPass(unsigned generation, bool first) {
    if (g_generation.load() != generation) return;  // a newer loop drives the counter
    int v = g_loopCounter.fetch_sub(1);
    if (v <= 0) return;
    if (!first) platform::runOnMainAndWait([] { FennickSystemService::playVibrate(); });
    platform::Queue::global()->after(platform::Duration(FennickSystemService::kLoopInterval),
                                     [generation] { loopPass(generation, false); });
}
}  // namespace

void FennickSystemService::playKeySound(platform::SystemSoundID soundId) { SystemSounds::play(soundId); }

void FennickSystemService::playVibrate() { SystemSounds::play(platform::kSystemSoundVibrate); }

void FennickSystemService::playCaf() {
    std::string path = platform::Files::pathForResource("Reminder.caf");
    platform::SystemSoundID id = path.empty() ? 0 : SystemSounds::createFromFile(path);
    if (id == 0) {
        platform::logf(platform::LogLevel::Warning, "FennickSystemService: no Reminder.caf in the package\n");
        return;
    }
    SystemSounds::setCompletion(id, [id] { SystemSounds::dispose(id); });
    SystemSounds::play(id);
}

void FennickSystemService::startLoopVibrate() {
    int current = g_loopCounter.load();
    // Claimed here rather than on the queue, so that two quick starts make one loop.
    do {
        if (current > 0) return;
    } while (!g_loopCounter.compare_exchange_weak(current, 5));
    unsigned generation = ++g_generation;
    platform::Queue::global()->async([generation] { loopPass(generation, true); });
}

void FennickSystemService::stopLoopVibrate() { g_loopCounter.store(0); }

int FennickSystemService::loopCounter() { return g_loopCounter.load(); }
