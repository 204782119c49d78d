#include "platform/ui/Pasteboard.h"

#include <mutex>

namespace platform {

namespace {
std::mutex g_mutex;
std::optional<std::string> g_text;  // guarded by g_mutex
long g_changes = 0;                 // guarded by g_mutex
}  // namespace

Pasteboard& Pasteboard::general() {
    static Pasteboard p;
    return p;
}

std::optional<std::string> Pasteboard::string() const {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_text;
}

void Pasteboard::setString(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_text = text;
    ++g_changes;
}

void Pasteboard::clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_text.reset();
    ++g_changes;
}

long Pasteboard::changeCount() const {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_changes;
}

}  // namespace platform
