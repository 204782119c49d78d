// Every test program starts on a device folder of its own, made fresh for the process,
// unless DIALER_DEVICE_DIR names one: no test reads what another test process left
// behind, and no test writes into the person's own device folder (~/.dialer/device).
//
// Under AddressSanitizer, a worker thread that finds a fault while the process ends (a
// static destroyed under a task still running) fails the program too: the main thread's
// exit waits for the report instead of ending the process, with status 0, under it.
#include <dirent.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DIALER_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define DIALER_TEST_ASAN 1
#endif

namespace {

struct FreshTestDevice {
    std::string dir;
    pid_t owner = 0;
    FreshTestDevice() {
        if (const char* d = std::getenv("DIALER_DEVICE_DIR"); d && *d) return;
        char pattern[] = "/tmp/dialer-test-device-XXXXXX";
        if (const char* made = mkdtemp(pattern)) {
            dir = made;
            owner = getpid();
            setenv("DIALER_DEVICE_DIR", made, 1);
        }
    }
    ~FreshTestDevice() {
        // A forked child leaves the folder to the process that made it.
        if (dir.empty() || getpid() != owner) return;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

FreshTestDevice freshTestDevice;

#ifdef DIALER_TEST_ASAN

std::atomic<bool> reportUnderway{false};

// Whether a thread other than this one is on a processor or ready for one: a worker still
// doing something, as opposed to one waiting for work, a socket or a lock.
bool anotherThreadRunning() {
    const pid_t self = gettid();
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return false;
    bool running = false;
    while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.' || std::atoi(task->d_name) == self) continue;
        const std::string path = std::string("/proc/self/task/") + task->d_name + "/stat";
        FILE* stat = std::fopen(path.c_str(), "r");
        if (!stat) continue;  // ended meanwhile
        char line[512];
        const size_t got = std::fread(line, 1, sizeof line - 1, stat);
        std::fclose(stat);
        // "tid (name) S ...": the state follows the name's closing parenthesis.
        const std::string text(line, got);
        const size_t close = text.rfind(')');
        if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'R') running = true;
    }
    closedir(tasks);
    return running;
}

// Runs after the program's own statics are destroyed (registered before any of them). A
// worker still running is given up to a second to finish its step or fault; a report
// under way ends the process with the sanitizer's failure status from the reporting
// thread, and should it not within a minute, this exit fails the program itself.
void awaitWorkerReports() {
    using Clock = std::chrono::steady_clock;
    auto until = Clock::now() + std::chrono::seconds(1);
    while (!reportUnderway.load() && anotherThreadRunning() && Clock::now() < until) sched_yield();
    if (!reportUnderway.load()) return;
    // The reporting thread symbolises its stacks: wait without taking a processor from it.
    for (int tick = 0; tick < 6000; ++tick) {
        timespec tenMs{0, 10'000'000};
        nanosleep(&tenMs, nullptr);
    }
    std::fputs("test program: a sanitizer report did not end the process\n", stderr);
    _exit(1);
}

__attribute__((constructor(101))) void registerExitCheck() { std::atexit(awaitWorkerReports); }

#endif

}  // namespace

#ifdef DIALER_TEST_ASAN
// Called by AddressSanitizer as it starts a report, on the thread that found the fault.
extern "C" void __asan_on_error() { reportUnderway.store(true); }
#endif
