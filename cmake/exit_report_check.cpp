// Checks the test programs' exit path (test_device.cpp): a worker thread that reads freed
// memory while the process ends must fail the program. A child process, linked with that
// exit path, ends the way a test program does while a worker of its own still runs a task
// that uses a static the exit has just destroyed; this program passes only when the child
// fails with the sanitizer's report.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::atomic<int*> record{nullptr};
std::atomic<bool> destroyed{false};

// The faulty program: its worker waits for the exit to destroy the record, then reads it.
[[noreturn]] void endWithWorkerFault() {
    record = new int(42);
    std::thread([] {
        while (!destroyed.load()) std::this_thread::yield();
        std::printf("%d\n", *record.load());
    }).detach();
    // Destroyed at exit, as a static's destructor runs, before the exit path's check.
    std::atexit([] {
        delete record.load();
        destroyed = true;
    });
    std::exit(0);
}

}  // namespace

int main() {
    int output[2];
    if (pipe(output) != 0) return 2;
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        close(output[0]);
        dup2(output[1], STDERR_FILENO);
        dup2(output[1], STDOUT_FILENO);
        endWithWorkerFault();
    }
    close(output[1]);
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = read(output[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(got));
    int status = 0;
    waitpid(child, &status, 0);
    const bool failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    const bool reported = text.find("ERROR: AddressSanitizer: heap-use-after-free") != std::string::npos;
    if (failed && reported) {
        std::puts("a worker's fault at exit failed the program");
        return 0;
    }
    std::fprintf(stderr, "a worker's fault at exit went unnoticed (child %s, status %d)\n%s\n",
                 reported ? "reported it" : "reported nothing", WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                 text.c_str());
    return 1;
}
