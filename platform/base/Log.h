#pragma once
// The application's log: lines with a level. Until a log file is named every line goes to
// standard error (tests and tools see them as before); once the launch names the log
// file, lines go to that file and the terminal shows only those at or above the terminal
// level (none unless asked for, e.g. by the simulator's --verbose). Any thread.
//
//   platform::logf(platform::LogLevel::Warning, "download: %s is larger than its cap", name);
#include <cstdarg>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Debug, Info, Warning, Error };

// One line (a trailing line end is dropped).
void logLine(LogLevel level, std::string_view line);
void logf(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

class Log {
public:
    // Lines are appended to `path` ("" goes back to standard error for every line); false
    // when the file cannot be opened, and lines keep going where they went.
    [[nodiscard]] static bool setFile(const std::string& path);
    static std::string file();
    // The lowest level also written to standard error while a file is named; nothing:
    // no line reaches the terminal.
    static void setTerminalLevel(std::optional<LogLevel> level);
    static const char* levelName(LogLevel level);
};

}  // namespace platform
