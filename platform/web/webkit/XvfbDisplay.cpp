/*
 * Runs an Xvfb child process and learns its display name through a pipe. start() forks, hands the
 * pipe's write end to the server and reads until a whole line has come; a failure there goes
 * through stop(), so no child is left behind. stop() asks with SIGTERM first and turns to SIGKILL
 * after a bounded wait.
 */
#include "platform/web/webkit/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Waits at most `milliseconds` for the process to end; reaps it when it did.
bool waitForProcess(pid_t pid, int milliseconds) {
    // A pidfd turns readable when its process ends, so poll() can bound the wait; waitpid() below
    // then reaps without blocking.
    int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, milliseconds);
        close(fd);
    }
    return waitpid(pid, nullptr, WNOHANG) == pid;
}

}  // namespace

bool XvfbDisplay::start(Duration timeout, std::string* error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    // The server writes its display number to this descriptor once it listens.
    constexpr int kChildFd = 100;
    std::string fdText = std::to_string(kChildFd);
    const char* argv[] = {"Xvfb",        "-displayfd", fdText.c_str(), "-screen", "0",
                          "1024x768x24", "-nolisten",  "tcp",          nullptr};
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        // The server ends with this program, even when it dies before ending it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl() took effect, no death signal would come; a changed
        // parent pid reveals that.
        if (getppid() != parent) _exit(127);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        // The copy made by dup2() lacks close-on-exec, so it outlives execvp() while the original
        // pipe ends close.
        dup2(fds[1], kChildFd);
        execvp("Xvfb", const_cast<char* const*>(argv));
        _exit(127);
    }
    // With the parent's write end closed, read() returns 0 once the child exits early.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        *error = std::string("Xvfb could not be started: ") + std::strerror(errno);
        return false;
    }
    pid_ = pid;
    std::string number;
    const int waitMs = static_cast<int>(timeout.count() * 1000);
    // The number may arrive in pieces; only the newline proves it complete: "12\n" gives ":12".
    while (number.find('\n') == std::string::npos) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0) break;
        char buf[32];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        stop();
        *error = "Xvfb (package xvfb) did not start, or reported no display in time";
        return false;
    }
    name_ = ":" + number.substr(0, number.find('\n'));
    return true;
}

void XvfbDisplay::stop() {
    // Makes a repeated call harmless, such as the destructor's after an explicit stop.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!waitForProcess(pid_, 3000)) {
        kill(pid_, SIGKILL);
        waitForProcess(pid_, 3000);
    }
    pid_ = -1;
    name_.clear();
}

}  // namespace platform
