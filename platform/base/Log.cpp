/*
 * Writes log lines to standard error, a file or both, through one shared sink whose mutex keeps
 * lines from different threads whole. logf formats its text and hands it to logLine, which picks
 * the destinations under the lock. setFile and setTerminalLevel change that choice for later
 * lines.
 */
#include "platform/base/Log.h"

#include <cstdio>
#include <ctime>

#include "platform/base/Mutex.h"

namespace platform {
namespace {

struct Sink {
    Mutex mutex;
    std::FILE* file GUARDED_BY(mutex) = nullptr;
    std::string path GUARDED_BY(mutex);
    std::optional<LogLevel> terminal GUARDED_BY(mutex);
};

Sink& sink() {
    static Sink* s = new Sink;  // used until the process ends, also by static destructors
    return *s;
}

}  // namespace

const char* Log::levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

void logLine(LogLevel level, std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    Sink& s = sink();
    MutexLock lock(s.mutex);
    // Relies on LogLevel being declared from least to most severe. With a file open and the level
    // at Warning, Info goes to the file alone and Error to both.
    const bool toTerminal = !s.file || (s.terminal && level >= *s.terminal);
    if (toTerminal) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    if (s.file) {
        char stamp[32] = "";
        const std::time_t now = std::time(nullptr);
        std::tm parts{};
        if (gmtime_r(&now, &parts)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &parts);
        std::fprintf(s.file, "%s %s %.*s\n", stamp, Log::levelName(level), static_cast<int>(line.size()), line.data());
        // Flushed per line, so what was logged does not stay in the stdio buffer if the process
        // aborts.
        std::fflush(s.file);
    }
}

void logf(LogLevel level, const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy; every return path
    // must va_end it.
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return;
    }
    // n leaves out the terminating zero: 511 characters still fit in small, 512 take the second
    // pass.
    if (static_cast<size_t>(n) < sizeof small) {
        va_end(again);
        logLine(level, std::string_view(small, static_cast<size_t>(n)));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, again);
    va_end(again);
    big.resize(static_cast<size_t>(n));
    logLine(level, big);
}

bool Log::setFile(const std::string& path) {
    std::FILE* opened = nullptr;
    if (!path.empty()) {
        // Opened before the sink is touched, so a failure leaves the current file in use.
        opened = std::fopen(path.c_str(), "a");
        if (!opened) return false;
    }
    Sink& s = sink();
    MutexLock lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = opened;
    s.path = path;
    return true;
}

std::string Log::file() {
    Sink& s = sink();
    MutexLock lock(s.mutex);
    return s.path;
}

void Log::setTerminalLevel(std::optional<LogLevel> level) {
    Sink& s = sink();
    MutexLock lock(s.mutex);
    s.terminal = level;
}

}  // namespace platform
