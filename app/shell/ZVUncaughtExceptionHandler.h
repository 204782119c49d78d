#pragma once
// Crash recording: an uncaught C++ exception (through the terminate handler) or a fatal
// signal (SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS) leaves one record, "ios_crash.plist"
// in the documents folder, for the next run to report; then the process ends as it
// would have. SIGPIPE is ignored for the whole process instead: a write to a closed
// socket is an error the caller sees, not a crash.
//
// The signal path is async-signal-safe: every fixed field is prepared by attachHandler,
// and the handler only formats numbers, takes the stack into a pipe and writes the file
// with open/write before renaming it into place.
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

class ZVUncaughtExceptionHandler {
public:
    // What a failure is recorded as.
    struct Exception {
        std::string name;
        std::string reason;
        platform::Value::Dictionary userInfo;
        std::vector<std::string> callStackSymbols;
    };

    static constexpr const char* kFileName = "ios_crash.plist";
    static constexpr const char* kSignalExceptionName = "UncaughtSignalException";

    static void attachHandler();
    static void detachHandler();
    static bool isAttached();

    // Records, detaches and ends the process (abort, with the handlers gone).
    [[noreturn]] static void handleExceptionAndExit(const Exception& exception);
    // The current call stack, at most 128 frames, one symbolised line each.
    static std::vector<std::string> backtrace();
    static void sendingUsageRecordForException(const Exception& exception);
    // Replaces any earlier record; keeps the old one (and writes nothing) when it cannot
    // be removed.
    static void writeToFile(const platform::Value::Dictionary& record);

    // The record's "abstract": "name: reason", "Caused by: reason" or "???".
    static std::string abstractFor(const std::string& name, const std::string& reason);
    static std::string recordPath();
};
