/*
 * Records a crash as an XML property list in the documents folder, then lets the process die. Two
 * paths lead there: onTerminate describes the current C++ exception and goes through
 * handleExceptionAndExit, which allocates freely, while onSignal writes the same keys by hand from
 * buffers that prepareSignalRecord filled. attachHandler must run first, because it fills those
 * buffers before it installs the handlers. Both paths detach before the final abort or raise, so
 * that signal meets the default action instead of coming back here.
 */
#include "app/shell/ZVUncaughtExceptionHandler.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <typeinfo>

#include "app/foundation/BuildInfo.h"
#include "app/uikit/FunctionUtility.h"
#include "platform/base/Log.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

using platform::Value;

namespace {

constexpr const char* kAppVersion = BuildInfo::kBuildNumber;
constexpr int kSignals[] = {SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS};
constexpr int kMaxFrames = 128;

std::atomic<bool> gAttached{false};
// Restored by detachHandler; attachHandler sets it to the handler that stood before onTerminate.
std::terminate_handler gPreviousTerminate = nullptr;

// Prepared by attachHandler for the signal path: the record's text before the abstract's
// signal number, the path and its temporary twin. Fixed size, no allocation later.
constexpr size_t kPrepared = 4096;
char gHead[kPrepared];    // XML up to the "timestamp" value
char gMiddle[kPrepared];  // between the timestamp and the abstract's signal number
char gPath[1024];
char gTempPath[1040];
// True only while all four buffers hold complete text; onSignal writes no record otherwise.
std::atomic<bool> gPrepared{false};
// Static, so the handler does not take 48 KB from the failing thread's own stack.
char gStack[48 * 1024];

// Quotes stay as they are, since the result is used as element text and not inside an attribute.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string entry(const char* key, const std::string& value) {
    return std::string("\t<key>") + key + "</key>\n\t<string>" + xmlEscape(value) + "</string>\n";
}

std::string osVersion() { return "iOS " + platform::Device::systemVersion(); }

// The capacity counts the final null: 4096 bytes take at most 4095 characters. Text that does not
// fit is refused, not cut, because a cut head would break the XML.
bool copyInto(char* dst, size_t cap, const std::string& s) {
    if (s.size() + 1 > cap) return false;
    std::memcpy(dst, s.c_str(), s.size() + 1);
    return true;
}

// Async-signal-safe helpers.
void writeAll(int fd, const char* p, size_t n) {
    // write may take fewer bytes than asked, so the rest is sent again. An interrupted call is
    // retried; another error drops the remainder silently, as a signal handler has nobody to
    // report to.
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += w;
        n -= size_t(w);
    }
}
void writeText(int fd, const char* s) { writeAll(fd, s, std::strlen(s)); }
// Fills the buffer from its end, since digits come out lowest first. For -42, u is 42, '2' lands
// in buf[23], '4' in buf[22] and '-' in buf[21], and three bytes are written.
void writeNumber(int fd, long long v) {
    char buf[24];
    int i = sizeof buf;
    bool negative = v < 0;
    // Negating as unsigned keeps the smallest long long well defined; negating it as signed would
    // overflow.
    unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    // do rather than while, so that zero still gives one digit.
    do {
        buf[--i] = char('0' + u % 10);
        u /= 10;
    } while (u && i > 1);
    if (negative) buf[--i] = '-';
    writeAll(fd, buf + i, sizeof buf - size_t(i));
}
// The stack of the failing thread, symbolised by the C library into a pipe (no
// allocation once the library is loaded), escaped for XML, without a final line break.
void writeStack(int fd) {
    void* frames[kMaxFrames];
    int n = ::backtrace(frames, kMaxFrames);
    int p[2];
    // Without frames or a pipe the record keeps an empty "detail" and stays valid XML.
    if (n <= 0 || ::pipe(p) != 0) return;
    backtrace_symbols_fd(frames, n, p[1]);
    ::close(p[1]);
    // This process holds both pipe ends, so the write end has to be closed before reading, or read
    // would wait for more instead of returning 0. Text beyond 49151 bytes is left out.
    size_t len = 0;
    for (;;) {
        ssize_t r = ::read(p[0], gStack + len, sizeof gStack - 1 - len);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        len += size_t(r);
        if (len == sizeof gStack - 1) break;
    }
    ::close(p[0]);
    while (len > 0 && gStack[len - 1] == '\n') --len;
    for (size_t i = 0; i < len; ++i) {
        switch (gStack[i]) {
        case '&': writeText(fd, "&amp;"); break;
        case '<': writeText(fd, "&lt;"); break;
        case '>': writeText(fd, "&gt;"); break;
        default: writeAll(fd, gStack + i, 1);
        }
    }
}

void onSignal(int sig) {
    // Handlers off first: a failure inside the recording ends the process unrecorded.
    ZVUncaughtExceptionHandler::detachHandler();
    if (gPrepared.load()) {
        // A missing old record (ENOENT) counts as removed. Any other failure keeps the old record
        // and writes no new one, the same rule as in writeToFile.
        if (::unlink(gPath) == 0 || errno == ENOENT) {
            // The record grows under the temporary name and is renamed after fsync, so a failure
            // halfway leaves no partial file at gPath.
            int fd = ::open(gTempPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd >= 0) {
                struct timespec ts {};
                clock_gettime(CLOCK_REALTIME, &ts);
                // The pieces must come in this order, because each ends inside an element that the
                // next one closes. With signal 11 the abstract reads "UncaughtSignalException:
                // Signal 11 was raised.", the same "name: reason" shape that abstractFor gives.
                writeText(fd, gHead);
                writeNumber(fd, static_cast<long long>(ts.tv_sec));
                writeText(fd, gMiddle);
                writeNumber(fd, sig);
                writeText(fd, " was raised.</string>\n\t<key>detail</key>\n\t<string>");
                writeStack(fd);
                writeText(fd, "</string>\n</dict>\n</plist>\n");
                ::fsync(fd);
                ::close(fd);
                ::rename(gTempPath, gPath);
            }
        } else {
            writeText(STDERR_FILENO, "Error remove crash report fail :");
            writeText(STDERR_FILENO, gPath);
            writeText(STDERR_FILENO, "\n");
        }
    }
    ::raise(sig);
}

std::string demangle(const char* name) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence free as the deleter. A name it cannot
    // decode is returned unchanged.
    std::unique_ptr<char, decltype(&std::free)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && d ? std::string(d.get()) : std::string(name);
}

void onTerminate() {
    ZVUncaughtExceptionHandler::Exception e;
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& ex) {
            e.name = demangle(typeid(ex).name());
            e.reason = ex.what();
        } catch (...) {
            if (auto* type = abi::__cxa_current_exception_type()) e.name = demangle(type->name());
        }
    }
    e.callStackSymbols = ZVUncaughtExceptionHandler::backtrace();
    ZVUncaughtExceptionHandler::handleExceptionAndExit(e);
}

void prepareSignalRecord() {
    // Cleared while the buffers are rewritten, so a signal in between does not write half-changed
    // text.
    gPrepared.store(false);
    platform::Files::createDirectories(platform::Files::documentsDirectory());
    const std::string path = ZVUncaughtExceptionHandler::recordPath();
    // Device name, versions and bundle identifier are looked up now, because those calls build
    // strings and the handler must not allocate.
    std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    head += entry("device", FunctionUtility::deviceName());
    head += entry("app_version", kAppVersion);
    head += entry("manufacturer", "Apple");
    head += entry("os_version", osVersion());
    head += entry("os_name", "iOS");
    head += entry("app_name", platform::Device::bundleIdentifier());
    head += "\t<key>timestamp</key>\n\t<string>";
    std::string middle = std::string("</string>\n\t<key>abstract</key>\n\t<string>") +
                         ZVUncaughtExceptionHandler::kSignalExceptionName + ": Signal ";
    if (!copyInto(gHead, sizeof gHead, head) || !copyInto(gMiddle, sizeof gMiddle, middle) ||
        !copyInto(gPath, sizeof gPath, path) || !copyInto(gTempPath, sizeof gTempPath, path + ".tmp"))
        return;
    // Loads the unwinder now, so that the handler's first backtrace allocates nothing.
    void* warm[4];
    (void)::backtrace(warm, 4);
    gPrepared.store(true);
}

}  // namespace

std::string ZVUncaughtExceptionHandler::recordPath() {
    return platform::Files::join(platform::Files::documentsDirectory(), kFileName);
}

// For example, "E" with "disk full" gives "E: disk full", and an empty name gives "Caused by: disk
// full".
std::string ZVUncaughtExceptionHandler::abstractFor(const std::string& name, const std::string& reason) {
    if (!name.empty()) return name + ": " + reason;
    if (!reason.empty()) return "Caused by: " + reason;
    return "???";
}

// Can be called again: the buffers are prepared afresh and the saved terminate handler is kept.
void ZVUncaughtExceptionHandler::attachHandler() {
    prepareSignalRecord();
    // Not a crash: the failed write reports EPIPE to its caller.
    ::signal(SIGPIPE, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // The signal is not blocked while its handler runs, so the raise at the end of onSignal takes
    // effect at once.
    action.sa_flags = SA_NODEFER;
    for (int sig : kSignals) sigaction(sig, &action, nullptr);
    std::terminate_handler previous = std::set_terminate(onTerminate);
    // On a second call the previous handler is onTerminate itself; saving it would make
    // detachHandler restore our own handler.
    if (previous != onTerminate) gPreviousTerminate = previous;
    gAttached.store(true);
}

void ZVUncaughtExceptionHandler::detachHandler() {
    gAttached.store(false);
    // Async-signal-safe: sigaction and set_terminate (an atomic store) only.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) sigaction(sig, &action, nullptr);
    std::set_terminate(gPreviousTerminate);
}

bool ZVUncaughtExceptionHandler::isAttached() { return gAttached.load(); }

// The order matters: abort raises SIGABRT, and with the handlers still attached onSignal would
// replace the record just written with one for the signal.
void ZVUncaughtExceptionHandler::handleExceptionAndExit(const Exception& exception) {
    sendingUsageRecordForException(exception);
    detachHandler();
    std::abort();
}

std::vector<std::string> ZVUncaughtExceptionHandler::backtrace() {
    void* frames[kMaxFrames];
    int n = ::backtrace(frames, kMaxFrames);
    std::vector<std::string> out;
    if (n <= 0) return out;
    // backtrace_symbols returns one malloc block holding the pointers and their strings, so a
    // single free releases it. The lines are copied into the vector before that.
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, n), &std::free);
    if (!symbols) return out;
    for (int i = 0; i < n; ++i) out.emplace_back(symbols.get()[i]);
    return out;
}

void ZVUncaughtExceptionHandler::sendingUsageRecordForException(const Exception& exception) {
    std::vector<std::string> stack = exception.callStackSymbols;
    // An exception under the signal name brings its stack in userInfo as an array of strings;
    // callStackSymbols is ignored for it, and entries that are not strings are skipped.
    if (exception.name == kSignalExceptionName) {
        stack.clear();
        auto it = exception.userInfo.find("CallStackKey");
        if (it != exception.userInfo.end() && it->second.isArray())
            for (const auto& frame : it->second.arrayValue())
                if (frame.isString()) stack.push_back(frame.stringValue());
    }
    std::string detail;
    for (size_t i = 0; i < stack.size(); ++i) detail += (i ? "\n" : "") + stack[i];
    Value::Dictionary record;
    record["device"] = Value(FunctionUtility::deviceName());
    record["app_version"] = Value(kAppVersion);
    record["manufacturer"] = Value("Apple");
    record["detail"] = Value(detail);
    record["os_version"] = Value(osVersion());
    record["abstract"] = Value(abstractFor(exception.name, exception.reason));
    record["os_name"] = Value("iOS");
    char stamp[24];
    // Stored as whole-number text, matching the string element that the signal path writes.
    std::snprintf(stamp, sizeof stamp, "%lld", static_cast<long long>(platform::Clock::now()));
    record["timestamp"] = Value(std::string(stamp));
    record["app_name"] = Value(platform::Device::bundleIdentifier());
    writeToFile(record);
}

void ZVUncaughtExceptionHandler::writeToFile(const Value::Dictionary& record) {
    const std::string path = recordPath();
    if (platform::Files::exists(path) && !platform::Files::remove(path)) {
        platform::logf(platform::LogLevel::Warning, "Error remove crash report fail :%s\n", path.c_str());
        return;
    }
    if (auto bytes = platform::PropertyList::toBytes(Value(record), platform::PropertyList::Format::Xml))
        (void)platform::Files::writeFileAtomically(path, *bytes);  // nothing more to do while the application goes away
}
