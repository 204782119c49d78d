/*
 * Forks and execs a helper program and tracks it through one process id, with waits that end on
 * the awaited event or on the process's own end. A positive pid_ means a child that has not been
 * reaped yet. Whichever call reaps it sets pid_ back to -1, so a signal never goes to an id the
 * system has reused, and the waits keep the exit code in status_ for later calls. No lock guards
 * this state, so calls on one launcher must not overlap. The free functions at the end pick a
 * loopback address and bring up a turnserver through a launcher.
 */
#include "platform/sip/testing/ProcessLauncher.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <cstring>
#include <random>
#include <cstdlib>
#include <string>

namespace platform::testing {

// Can block for about two seconds when the process ignores SIGTERM, before SIGKILL ends it.
ProcessLauncher::~ProcessLauncher() { stop(); }

bool ProcessLauncher::start(const std::vector<std::string>& argv, const std::string& logPath,
                            const std::string& workingDirectory) {
    // One process at a time: a launcher can start again only after the earlier process has been
    // reaped.
    if (pid_ > 0 || argv.empty()) return false;
    logPath_ = logPath;
    std::vector<char*> args;
    // The pointers borrow the strings of argv. The array is built before the fork, so the child
    // need not allocate between fork and exec.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // The kernel sends this signal when the thread that forked ends, so start() belongs on a
        // thread that outlives the need for the helper.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died between fork and prctl would never trigger the signal; the changed
        // parent id reveals that case.
        if (getppid() != parent) _exit(127);
        // Opened before the chdir below, so a relative log path means the same file here and in
        // waitForOutput().
        int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        int in = open("/dev/null", O_RDONLY);
        if (in >= 0) dup2(in, 0);
        // _exit skips the exit handlers and stdio buffers copied from the test process. The
        // parent's start() returns true regardless, so a bad folder (126) or a program that cannot
        // be run (127) shows only as the exit status.
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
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
        // On a timeout pid_ stays set, so the process can still be waited for or killed.
        if (r == 0) return -1;
    }
    int st = 0;
    // A readable descriptor means the process has ended, so the blocking form returns at once.
    // Without a descriptor this is a single look, and a process still running gives -1
    // immediately.
    if (waitpid(pid_, &st, pidfd >= 0 ? 0 : WNOHANG) != pid_) return -1;
    pid_ = -1;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return status_;
}

bool ProcessLauncher::waitForTcpListener(const std::string& host, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    // Takes a numeric IPv4 address only; a host name gives false.
    if (inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1) return false;
    for (;;) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        const bool accepted = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(fd);
        if (accepted) return true;
        // Tested after the connect, so one try is made even when no process is running.
        if (pid_ <= 0) return false;
        int st = 0;
        if (waitpid(pid_, &st, WNOHANG) == pid_) {  // ended before it listened
            pid_ = -1;
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            return false;
        }
        sched_yield();
    }
}

bool ProcessLauncher::waitForStunAnswer(const std::string& host, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (pid_ <= 0 || inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1) return false;
    // The process's end makes its descriptor readable, so a wait never outlasts it.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    std::random_device random;
    bool answered = false;
    for (;;) {
        int st = 0;
        // Each round looks for the process's end first: when the poll below wakes because of
        // pidfd, the next round reaps it here and leaves the loop.
        if (waitpid(pid_, &st, WNOHANG) == pid_) {
            pid_ = -1;
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            break;
        }
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) break;
        // Binding request: type, length 0, the magic cookie, a fresh transaction id.
        unsigned char request[20] = {0x00, 0x01, 0x00, 0x00, 0x21, 0x12, 0xa4, 0x42};
        for (int i = 8; i < 20; ++i) request[i] = static_cast<unsigned char>(random());
        // Connecting the UDP socket makes the kernel report a refused port as an error on it,
        // which wakes the poll, and keeps out datagrams from other senders.
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && send(fd, request, sizeof request, 0) == 20) {
            pollfd p[2] = {{fd, POLLIN, 0}, {pidfd, POLLIN, 0}};
            int r;
            while ((r = poll(p, pidfd >= 0 ? 2 : 1, -1)) < 0 && errno == EINTR) {}
            if (r > 0 && (p[0].revents & (POLLIN | POLLERR))) {
                unsigned char reply[512];
                const ssize_t n = recv(fd, reply, sizeof reply, 0);  // refused: nobody listens yet
                // Accepts only a binding success (type 0x0101) with at least the 20-byte header
                // and the 12 transaction id bytes just sent.
                answered =
                    n >= 20 && reply[0] == 0x01 && reply[1] == 0x01 && std::memcmp(reply + 8, request + 8, 12) == 0;
            }
        }
        close(fd);
        if (answered) break;
        sched_yield();
    }
    if (pidfd >= 0) close(pidfd);
    return answered;
}

bool ProcessLauncher::waitForOutput(const std::string& text, double guard) {
    return waitForFile(logPath_, text, guard);
}

bool ProcessLauncher::waitForFile(const std::string& path, const std::string& text, double guard) {
    auto holds = [&] {
        // A file that does not exist yet reads as empty, so it simply does not hold the text.
        std::ifstream in(path, std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return all.find(text) != std::string::npos;
    };
    if (pid_ <= 0) return holds();
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    // The folder is watched: the file may not be there yet.
    const size_t slash = path.rfind('/');
    // "out/a.log" gives "out", "/a.log" gives "/" and "a.log" gives ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (watch >= 0) inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO);
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    bool found = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(guard);
    for (;;) {
        // Read after the watch is in place: nothing written meanwhile goes unseen.
        if ((found = holds())) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // Without a watch or a process descriptor nothing could wake the poll properly, so the one
        // look above decides.
        if (left.count() <= 0 || watch < 0 || pidfd < 0) break;
        pollfd p[2] = {{watch, POLLIN, 0}, {pidfd, POLLIN, 0}};
        int r;
        while ((r = poll(p, 2, static_cast<int>(left.count()))) < 0 && errno == EINTR) {}
        if (r <= 0) continue;
        // The process is not reaped here; its status is left for waitExit() or stop() to collect.
        if (p[1].revents & POLLIN) {  // ended: what it wrote last decides
            found = holds();
            break;
        }
        char drain[4096];
        // Emptied before the next read of the file: a later write raises a new event, while events
        // left queued would make each poll return at once.
        while (read(watch, drain, sizeof drain) > 0) {}
    }
    if (watch >= 0) close(watch);
    if (pidfd >= 0) close(pidfd);
    return found;
}

int ProcessLauncher::stop(int signal) {
    if (pid_ <= 0) return status_;
    kill(pid_, signal);
    const int status = waitExit(2.0);
    // waitExit() also gives -1 for a process that a signal ended, but then pid_ is already
    // cleared. Only a timeout leaves it positive and needs SIGKILL.
    if (status == -1 && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    return status;
}

void ProcessLauncher::stop() { stop(SIGTERM); }

bool haveProgram(const std::string& program) {
    // The name goes into a shell line as it is, because `command -v` is a shell builtin; pass a
    // plain program name.
    std::string cmd = "command -v " + program + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

std::string processLoopbackHost(int last) {
    // 254 × 254 hosts: distinct for every process id up to 64,516, never 127.0.x.x.
    const int v = static_cast<int>(getpid() % (254 * 254));
    // Adding 1 keeps both middle numbers in 1..254. Process id 1000 gives 1000 / 254 = 3 and 1000
    // % 254 = 238, so 127.4.239.`last`.
    return "127." + std::to_string(1 + v / 254) + "." + std::to_string(1 + v % 254) + "." + std::to_string(last);
}

bool startTurnServer(ProcessLauncher& launcher, const TurnServer& turn, const std::string& fileStem) {
    // Logging to stdout brings the server's log into the file the launcher redirects to. If
    // turnserver is not installed, start() still succeeds, the child exits with 127 and the wait
    // returns false.
    return launcher.start({"turnserver", "-n", "--listening-ip=" + turn.host, "--relay-ip=" + turn.host,
                           "--listening-port=" + std::to_string(turn.port), "--allow-loopback-peers", "--no-tls",
                           "--no-dtls", "--no-cli", "--lt-cred-mech", "--user=test-ann:idling", "--realm=example.test",
                           "--min-port=" + std::to_string(turn.minPort), "--max-port=" + std::to_string(turn.maxPort),
                           "--log-file=stdout", "--simple-log", "--pidfile=" + fileStem + ".pid"},
                          fileStem + ".log") &&
           launcher.waitForStunAnswer(turn.host, turn.port);
}

}  // namespace platform::testing
