#include "platform/sip/testing/ProcessLauncher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform::testing {

ProcessLauncher::~ProcessLauncher() { stop(); }

bool ProcessLauncher::start(const std::vector<std::string>& argv, const std::string& logPath) {
    if (pid_ > 0 || argv.empty()) return false;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        int in = open("/dev/null", O_RDONLY);
        if (in >= 0) dup2(in, 0);
        execvp(args[0], args.data());
        _exit(127);
    }
    pid_ = pid;
    return true;
}

int ProcessLauncher::waitExit(double seconds) {
    if (pid_ <= 0) return status_;
    // Waits on the process's end itself (a process descriptor becomes readable when it
    // exits); `seconds` only bounds a process that does not end.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        int left = static_cast<int>(seconds * 1000);
        int r;
        while ((r = poll(&p, 1, left)) < 0 && errno == EINTR) {}
        close(pidfd);
        if (r == 0) return -1;
    }
    int st = 0;
    if (waitpid(pid_, &st, pidfd >= 0 ? 0 : WNOHANG) != pid_) return -1;
    pid_ = -1;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return status_;
}

void ProcessLauncher::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (waitExit(2.0) == -1 && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

bool haveProgram(const std::string& program) {
    std::string cmd = "command -v " + program + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

std::string processLoopbackHost(int last) {
    // 254 × 254 hosts: distinct for every process id up to 64,516, never 127.0.x.x.
    const int v = static_cast<int>(getpid() % (254 * 254));
    return "127." + std::to_string(1 + v / 254) + "." + std::to_string(1 + v % 254) + "." + std::to_string(last);
}

bool startTurnServer(ProcessLauncher& launcher, const TurnServer& turn, const std::string& fileStem) {
    return launcher.start({"turnserver", "-n", "--listening-ip=" + turn.host, "--relay-ip=" + turn.host,
                           "--listening-port=" + std::to_string(turn.port), "--allow-loopback-peers", "--no-tls",
                           "--no-dtls", "--no-cli", "--lt-cred-mech", "--user=test-ann:idling", "--realm=example.test",
                           "--min-port=" + std::to_string(turn.minPort), "--max-port=" + std::to_string(turn.maxPort),
                           "--log-file=stdout", "--simple-log", "--pidfile=" + fileStem + ".pid"},
                          fileStem + ".log");
}

}  // namespace platform::testing
