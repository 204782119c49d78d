// Checks the test programs' exit path (test_device.cpp): a worker thread that reads freed
// memory while the process ends must fail the program. A child process, linked with that
// exit path, ends the way a test program does while a worker of its own still runs a task
// that uses a static the exit has just destroyed; this program passes only when the child
// fails with the sanitizer's report.
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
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

// What the child's threads are doing, for a child that did not end: each thread's state and
// the kernel function it waits in.
std::string threadStates(pid_t pid) {
    std::string out;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return out;
    while (const dirent* task = readdir(dir)) {
        if (task->d_name[0] == '.') continue;
        for (const char* file : {"stat", "wchan"}) {
            const std::string path = tasks + "/" + task->d_name + "/" + file;
            if (FILE* f = std::fopen(path.c_str(), "r")) {
                char line[512];
                const size_t got = std::fread(line, 1, sizeof line - 1, f);
                std::fclose(f);
                out += path + ": " + std::string(line, got) + "\n";
            }
        }
    }
    closedir(dir);
    return out;
}

}  // namespace

int main() {
    int output[2];
    if (pipe(output) != 0) return 2;
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        setpgid(0, 0);
        close(output[0]);
        dup2(output[1], STDERR_FILENO);
        dup2(output[1], STDOUT_FILENO);
        close(output[1]);
        endWithWorkerFault();
    }
    setpgid(child, child);
    close(output[1]);
    // The child's output is read until it ends, not until the pipe closes: a helper the
    // sanitizer started (its symbolizer) may hold the pipe a while longer. A child still
    // running after four minutes has hung; its threads' states are shown and it is ended.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::minutes(4);
    std::string text;
    int status = 0;
    bool ended = false, hung = false;
    char chunk[4096];
    while (true) {
        if (!ended && waitpid(child, &status, WNOHANG) == child) ended = true;
        pollfd in{output[0], POLLIN, 0};
        // Once the child has ended, what it wrote is already in the pipe.
        const int ready = poll(&in, 1, ended ? 0 : 100);
        if (ready < 0 && errno == EINTR) continue;
        if (ready > 0) {
            const ssize_t got = read(output[0], chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got > 0) {
                text.append(chunk, static_cast<size_t>(got));
                continue;
            }
            // The pipe closed: every writer is gone, the child too.
            if (!ended) waitpid(child, &status, 0);
            break;
        }
        if (ended) break;
        if (Clock::now() > deadline) {
            hung = true;
            text += "\nthe child still ran after four minutes:\n" + threadStates(child);
            kill(-child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
    }
    close(output[0]);
    const bool failed = hung || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    const bool reported = text.find("ERROR: AddressSanitizer: heap-use-after-free") != std::string::npos;
    if (!hung && failed && reported) {
        std::puts("a worker's fault at exit failed the program");
        return 0;
    }
    std::fprintf(stderr, "a worker's fault at exit went unnoticed (child %s, %s %d)\n%s\n",
                 reported ? "reported it" : "reported nothing", hung ? "hung; status" : "status",
                 WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.c_str());
    return 1;
}
