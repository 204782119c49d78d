/*
 * Keeps the text and its change counter in globals under one mutex, so both move together and a
 * reader gets its own copy.
 */
#include "platform/ui/Pasteboard.h"
#include "platform/base/Mutex.h"

namespace platform {

namespace {
Mutex g_mutex;
std::optional<std::string> g_text GUARDED_BY(g_mutex);
long g_changes GUARDED_BY(g_mutex) = 0;
}  // namespace

Pasteboard& Pasteboard::general() {
    static Pasteboard p;
    return p;
}

std::optional<std::string> Pasteboard::string() const {
    MutexLock lock(g_mutex);
    return g_text;
}

void Pasteboard::setString(const std::string& text) {
    MutexLock lock(g_mutex);
    g_text = text;
    ++g_changes;
}

void Pasteboard::clear() {
    MutexLock lock(g_mutex);
    g_text.reset();
    // Counts even when there was no text to clear, just as setting an equal text does.
    ++g_changes;
}

long Pasteboard::changeCount() const {
    MutexLock lock(g_mutex);
    return g_changes;
}

}  // namespace platform
