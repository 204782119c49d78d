// The test program starts its own display server and the engine once, when tests run
// (listing them starts nothing), and ends both afterwards: no server and no helper
// process of the engine outlives it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <vector>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "XvfbDisplay.h"
#include "platform/web/webkit/WebKitGtkView.h"

extern char** environ;

namespace webkittest {

namespace {

bool ready = false;
std::string reason;

// Waits for the process to end, at most `milliseconds`; reaps it when it did.
bool waitForProcess(pid_t pid, int milliseconds) {
    int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, milliseconds);
        close(fd);
    }
    return waitpid(pid, nullptr, WNOHANG) == pid;
}

// The running child processes of this one.
std::vector<pid_t> childProcesses() {
    std::vector<pid_t> out;
    DIR* dir = opendir("/proc");
    if (!dir) return out;
    while (dirent* e = readdir(dir)) {
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        size_t close = line.rfind(')');
        char state = 0;
        long ppid = 0;
        if (close == std::string::npos || std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) != 2)
            continue;
        if (ppid == getpid() && state != 'Z') out.push_back(static_cast<pid_t>(std::atol(e->d_name)));
    }
    closedir(dir);
    return out;
}

}  // namespace

bool engineReady() { return ready; }
const std::string& skipReason() { return reason; }

bool XvfbDisplay::start(double seconds, std::string* error) {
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
        if (getppid() != parent) _exit(127);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        dup2(fds[1], kChildFd);
        execvp("Xvfb", const_cast<char* const*>(argv));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        *error = std::string("Xvfb could not be started: ") + std::strerror(errno);
        return false;
    }
    pid_ = pid;
    std::string number;
    int waitMs = static_cast<int>(seconds * 1000);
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
        *error = "Xvfb (package xvfb) did not start, or reported no display within " + std::to_string(waitMs) + " ms";
        return false;
    }
    name_ = ":" + number.substr(0, number.find('\n'));
    return true;
}

void XvfbDisplay::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!waitForProcess(pid_, 5000)) {
        kill(pid_, SIGKILL);
        waitForProcess(pid_, 5000);
    }
    pid_ = -1;
}

namespace {

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string error;
        if (!display_.start(30, &error)) {
            reason = "no display server: " + error;
            // The build machine installs everything (scripts/setup.sh): there it must run.
            const char* ci = std::getenv("CI");
            if (ci && *ci && geteuid() == 0) ADD_FAILURE() << reason;
            return;
        }
        setenv("DISPLAY", display_.name().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("GDK_BACKEND", "x11", 1);
        // No session bus (none is started on demand either), so no accessibility bus.
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        if (!platform::WebKitGtkView::startEngine({}, &error)) {
            reason = "the engine did not start: " + error;
            return;
        }
        ready = true;
    }
    void TearDown() override {
        platform::WebKitGtkView::stopEngine();
        for (pid_t pid : childProcesses())
            if (pid != display_.pid()) ADD_FAILURE() << "a helper process outlives the engine: " << pid;
        display_.stop();
    }

private:
    XvfbDisplay display_;
};

}  // namespace

}  // namespace webkittest

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new webkittest::Environment());
    return RUN_ALL_TESTS();
}
